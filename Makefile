# The commands a person needs; each does its own set-up first.
#
#   make run     build and open the viewer (IMAGE=picture.bmp MASK=mask.bmp)
#   make test    build and run every test, the real-window ones under Xvfb

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
IMAGE ?=
MASK ?=

PACKAGES = tools/packages

.PHONY: all build run test

all: build

build:
	@tools/require-packages.sh $(PACKAGES)/build.txt
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/ORVANE2 $(IMAGE) $(MASK)

test:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/test.txt
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DORVANE2_BUILD_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	tools/with-xvfb.sh ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j $(JOBS)
