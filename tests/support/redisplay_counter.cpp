/*
 * Answers redisplay requests by raising a global count nothing here resets.
 */
#include "tests/support/redisplay_counter.h"

#include "viewer/redisplay.h"

int redisplayRequests = 0;

void RequestRedisplay()
{
    ++redisplayRequests;
}
