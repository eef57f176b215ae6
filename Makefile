# The commands a person needs; each does its own set-up first.
#
#   make run          build and open the viewer on the sample relief, or on
#                     IMAGE=picture.bmp MASK=mask.bmp
#   make test         build and run every test, the real-window ones under Xvfb
#   make bench        measure loading, drawing and start-up against their floors
#   make screenshot   remake docs/screenshot.png from a real run under Xvfb
#   make sanitize     build with clang's address and undefined-behaviour
#                     checks and run every test on that build
#   make fuzz         fuzz the bitmap reader for FUZZ_SECONDS (default 60)
#   make windows      cross-build the Windows release, $(WINDOWS_ZIP)
#   make test-windows run the console and window tests against the release's
#                     ORVANE2.exe under wine
#   make bench-windows time the program's frame natively and under wine

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SAMPLE_DIR = $(BUILD_DIR)/sample
SAMPLE_IMAGE = $(SAMPLE_DIR)/island.bmp
SAMPLE_MASK = $(SAMPLE_DIR)/island_mask.bmp
IMAGE ?= $(SAMPLE_IMAGE)
MASK ?= $(SAMPLE_MASK)

# The sample relief, written by the project's own tool when it is missing or
# older than the tool.
SAMPLE_TOOL = $(BUILD_DIR)/tools/make_sample
WRITE_SAMPLE = [ $(SAMPLE_IMAGE) -nt $(SAMPLE_TOOL) ] && [ $(SAMPLE_MASK) -nt $(SAMPLE_TOOL) ] || \
	{ mkdir -p $(SAMPLE_DIR) && $(SAMPLE_TOOL) $(SAMPLE_IMAGE) $(SAMPLE_MASK); }

PACKAGES = tools/packages

# The Windows release and the native build that runs its tests.
WINDOWS_DIR = build-windows
WINDOWS_ZIP = dist/ORVANE2-2.0-windows-x86_64.zip

.PHONY: all build run test bench screenshot sanitize fuzz windows test-windows bench-windows

all: build

build:
	@tools/require-packages.sh $(PACKAGES)/build.txt
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DORVANE2_BUILD_TESTS=OFF -DORVANE2_BUILD_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(WRITE_SAMPLE)
	$(BUILD_DIR)/ORVANE2 $(IMAGE) $(MASK)

test:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/test.txt
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DORVANE2_BUILD_TESTS=ON -DORVANE2_BUILD_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)
	tools/with-xvfb.sh ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j $(JOBS)

# Figures, not tests: never part of make test.
bench:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/test.txt $(PACKAGES)/bench.txt
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DORVANE2_BUILD_TESTS=ON -DORVANE2_BUILD_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	@$(WRITE_SAMPLE)
	tools/with-xvfb.sh $(BUILD_DIR)/bench/orvane2_bench $(SAMPLE_IMAGE) $(SAMPLE_MASK)

screenshot:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/test.txt
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DORVANE2_BUILD_TESTS=ON -DORVANE2_BUILD_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)
	@$(WRITE_SAMPLE)
	tools/with-xvfb.sh tools/screenshot.sh $(BUILD_DIR) docs/screenshot.png

sanitize:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/test.txt $(PACKAGES)/sanitize.txt
	JOBS=$(JOBS) tools/sanitize.sh

fuzz:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/fuzz.txt
	JOBS=$(JOBS) tools/fuzz.sh

# The sample pair comes from the Linux build's own tool.
windows: build
	@tools/require-packages.sh $(PACKAGES)/windows.txt
	@$(WRITE_SAMPLE)
	tools/windows/build-release.sh $(WINDOWS_DIR) $(SAMPLE_IMAGE) $(SAMPLE_MASK) $(WINDOWS_ZIP) $(JOBS)

test-windows: windows
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/test.txt $(PACKAGES)/test-windows.txt
	JOBS=$(JOBS) tools/windows/test-release.sh $(WINDOWS_DIR) $(WINDOWS_ZIP)

# A figure, not a test: wine's own cost on the program's frame.
bench-windows: windows
	@tools/require-packages.sh $(PACKAGES)/test.txt $(PACKAGES)/bench.txt $(PACKAGES)/test-windows.txt
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DORVANE2_BUILD_TESTS=ON -DORVANE2_BUILD_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target frame_time
	JOBS=$(JOBS) tools/windows/bench-frame.sh $(BUILD_DIR)/frame_time $(WINDOWS_DIR) $(SAMPLE_IMAGE) $(SAMPLE_MASK)
