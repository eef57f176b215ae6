// Stands in for the toolkit in handler tests: counts the frames asked for.
#pragma once

extern int redisplayRequests;
