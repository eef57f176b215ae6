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
#   make deb          write the Debian package to dist/
#   make windows      cross-build the Windows release, $(WINDOWS_ZIP)
#   make test-windows run the console and window tests against the release's
#                     ORVANE2.exe under wine
#   make bench-windows time the program's frame natively and under wine

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# The sample relief, which every build writes with the project's own tool.
SAMPLE_DIR = $(BUILD_DIR)/sample
SAMPLE_IMAGE = $(SAMPLE_DIR)/island.bmp
SAMPLE_MASK = $(SAMPLE_DIR)/island_mask.bmp
IMAGE ?= $(SAMPLE_IMAGE)
MASK ?= $(SAMPLE_MASK)
# Handed to the recipe through the environment, so that a path reaches the
# program as given: spaces, quotes and other shell characters included.
export IMAGE MASK

PACKAGES = tools/packages

# Each command configures exactly the parts it builds, whatever ran before:
# none of them, then its own (the last -D of a name wins). Switching parts
# rebuilds nothing that did not change.
CONFIGURE = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
	-DORVANE2_BUILD_TESTS=OFF -DORVANE2_BUILD_BENCH=OFF -DORVANE2_BUILD_SCREENSHOT=OFF
BUILD = cmake --build $(BUILD_DIR) -j $(JOBS)

# The Windows release and the native build that runs its tests.
WINDOWS_DIR = build-windows
WINDOWS_ZIP = dist/ORVANE2-2.0-windows-x86_64.zip

.PHONY: all build run test bench screenshot sanitize fuzz deb windows test-windows bench-windows

all: build

build:
	@tools/require-packages.sh $(PACKAGES)/build.txt
	$(CONFIGURE)
	$(BUILD)

run: build
	$(BUILD_DIR)/ORVANE2 "$$IMAGE" "$$MASK"

test:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/window.txt $(PACKAGES)/test.txt
	$(CONFIGURE) -DORVANE2_BUILD_TESTS=ON
	$(BUILD)
	tools/with-xvfb.sh ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j $(JOBS)

# Figures, not tests: never part of make test.
bench:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/window.txt $(PACKAGES)/bench.txt
	$(CONFIGURE) -DORVANE2_BUILD_BENCH=ON
	$(BUILD)
	tools/with-xvfb.sh $(BUILD_DIR)/bench/orvane2_bench $(SAMPLE_IMAGE) $(SAMPLE_MASK)

screenshot:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/window.txt $(PACKAGES)/screenshot.txt
	$(CONFIGURE) -DORVANE2_BUILD_SCREENSHOT=ON
	$(BUILD)
	tools/with-xvfb.sh tools/screenshot.sh $(BUILD_DIR) docs/screenshot.png

sanitize:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/window.txt $(PACKAGES)/test.txt $(PACKAGES)/sanitize.txt
	JOBS=$(JOBS) tools/sanitize.sh

fuzz:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/fuzz.txt
	JOBS=$(JOBS) tools/fuzz.sh

# The Debian package, compiled with Debian's own hardening flags in a build
# directory of its own, then judged by lintian.
DEB_BUILD_DIR = build-deb
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb:
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/deb.txt
	cmake -S . -B $(DEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=None -DORVANE2_BUILD_TESTS=OFF -DORVANE2_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)"
	cmake --build $(DEB_BUILD_DIR) -j $(JOBS)
	rm -f $(DEB_BUILD_DIR)/package/*.deb
	cpack --config $(DEB_BUILD_DIR)/CPackConfig.cmake -B $(DEB_BUILD_DIR)/package
	mkdir -p dist
	cp $(DEB_BUILD_DIR)/package/*.deb dist/
	lintian dist/orvane2_*.deb

# The sample pair comes from the Linux build's own tool.
windows: build
	@tools/require-packages.sh $(PACKAGES)/windows.txt
	tools/windows/build-release.sh $(WINDOWS_DIR) $(SAMPLE_IMAGE) $(SAMPLE_MASK) $(WINDOWS_ZIP) $(JOBS)

test-windows: windows
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/window.txt $(PACKAGES)/test.txt $(PACKAGES)/test-windows.txt
	JOBS=$(JOBS) tools/windows/test-release.sh $(WINDOWS_DIR) $(WINDOWS_ZIP)

# A figure, not a test: wine's own cost on the program's frame.
bench-windows: windows
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/window.txt $(PACKAGES)/bench.txt $(PACKAGES)/test-windows.txt
	$(CONFIGURE) -DORVANE2_BUILD_BENCH=ON
	$(BUILD) --target frame_time
	JOBS=$(JOBS) tools/windows/bench-frame.sh $(BUILD_DIR)/frame_time $(WINDOWS_DIR) $(SAMPLE_IMAGE) $(SAMPLE_MASK)

# ---------------------------------------------------------------------------
# The web page: the same program built for the browser with emscripten.
#
#   make web          build the page into $(WEB_DIST)/, the sample pair with it
#   make run-web      serve $(WEB_DIST)/ on 127.0.0.1:$(WEB_PORT) and print its address
#   make test-web     test the page in chromium, headless
#   make bench-web    time the frame in the browser against the native frame

WEB_BUILD_DIR = build-web
WEB_DIST = dist/web
WEB_PORT ?= 8000
WEB_TESTS = web/tests
# emscripten's compiler runs on node, which must find Debian's node modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_BUILD = $(WEB_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)
WEB_NODE_MODULES = $(WEB_TESTS)/node_modules/.package-lock.json
WEB_HELPER = $(CURDIR)/$(BUILD_DIR)/tests/web/web_page_helper

.PHONY: web run-web test-web bench-web web-packages

web-packages:
	@tools/require-packages.sh $(PACKAGES)/web.txt
	@command -v npm >/dev/null || tools/require-packages.sh $(PACKAGES)/web-npm.txt

# The sample pair comes from the native build's own tool.
web: build web-packages
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DORVANE2_BUILD_TESTS=OFF -DORVANE2_BUILD_BENCH=ON -DORVANE2_BUILD_SCREENSHOT=OFF
	$(WEB_BUILD) --target ORVANE2
	rm -rf $(WEB_DIST)
	mkdir -p $(WEB_DIST)
	cp web/index.html web/page.js $(WEB_BUILD_DIR)/ORVANE2.js $(WEB_BUILD_DIR)/ORVANE2.wasm \
	  $(SAMPLE_IMAGE) $(SAMPLE_MASK) $(WEB_DIST)/

run-web: web
	node web/serve.mjs $(WEB_DIST) $(WEB_PORT)

# puppeteer-core exactly as locked; its own browser download is never used.
$(WEB_NODE_MODULES): $(WEB_TESTS)/package-lock.json
	cd $(WEB_TESTS) && npm ci --prefer-offline --no-audit --no-fund

test-web: web
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/window.txt $(PACKAGES)/test.txt
	$(MAKE) --no-print-directory $(WEB_NODE_MODULES)
	$(CONFIGURE) -DORVANE2_BUILD_TESTS=ON
	$(BUILD) --target web_page_helper
	cd $(WEB_TESTS) && ORVANE2_WEB_DIST=$(CURDIR)/$(WEB_DIST) ORVANE2_WEB_HELPER=$(WEB_HELPER) \
	  node --test --test-reporter=spec page_test.mjs

# A figure, not a test.
bench-web: web
	@tools/require-packages.sh $(PACKAGES)/build.txt $(PACKAGES)/window.txt $(PACKAGES)/bench.txt
	$(MAKE) --no-print-directory $(WEB_NODE_MODULES)
	$(CONFIGURE) -DORVANE2_BUILD_BENCH=ON
	$(BUILD) --target frame_time
	$(WEB_BUILD) --target frame_time
	tools/with-xvfb.sh node web/bench/bench_frame.mjs $(WEB_BUILD_DIR) $(BUILD_DIR)/frame_time $(SAMPLE_IMAGE) $(SAMPLE_MASK)
