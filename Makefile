# ORVANE2's commands: `make help` lists them, one line each, in two groups:
# a person's, who builds and runs the program, and a developer's. Every
# command does its own set-up first (the Debian packages it needs, then its
# build), says in short lines what it does, and shows only warnings, errors
# and results; `V=1` shows every command and compiler line instead.
#
# make help lists a command whose target line ends in `## what it does`
# (a developer's: `##dev what it does`), and a setting given as `NAME ?=`
# with the line `## NAME=VALUE: what it sets` (`##dev ...`) above it; a
# block of commands appended below needs nothing else.

## IMAGE=FILE MASK=FILE: the pair make run opens (default: the sample island)
## PREFIX=DIR: where make install puts the program (default /usr/local)
## DESTDIR=DIR: a folder that make install's PREFIX is placed in, for packagers
## JOBS=N: how many compilers and tests run at once (default: one a core)
## V=1: show every command and compiler line
## BUILD_DIR=DIR: the native build's folder (default build)
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=
V ?=
##dev FUZZ_SECONDS=N: how long make fuzz runs (default 60)
FUZZ_SECONDS ?= 60
# The sample relief, which every build writes with the project's own tool.
SAMPLE_DIR = $(BUILD_DIR)/sample
SAMPLE_IMAGE = $(SAMPLE_DIR)/island.bmp
SAMPLE_MASK = $(SAMPLE_DIR)/island_mask.bmp
IMAGE ?= $(SAMPLE_IMAGE)
MASK ?= $(SAMPLE_MASK)
# Handed to the recipe through the environment, so that a path reaches the
# program as given: spaces, quotes and other shell characters included.
export IMAGE MASK

# Each command's Debian package lists are named once, on its own line
# below: `COMMAND: PACKAGE_LISTS += NAME...`, for tools/packages/NAME.txt.
# make hands a target's variables on to what it depends on, so the build a
# command starts with asks for all of them at once, with its own list: a
# person who is not root gets one install line for the whole command.
# `$(require)` is that request.
require = @tools/require-packages.sh $(addprefix tools/packages/,$(addsuffix .txt,build $(sort $(PACKAGE_LISTS))))

# Quiet by default: no directory lines from make's own recursion (cmake's
# build runs make inside make), only cmake's warnings, no line per rule and
# none per finished target; the compiler's warnings and errors all show.
# A pipe fails when any command in it fails.
SHELL = /bin/bash
.SHELLFLAGS = -o pipefail -c
# Run through sudo in a person's checkout, a command gives back to that
# person whatever it leaves there, so that their own next make can
# overwrite it. make splits SHELL at a space that no backslash escapes,
# and a checkout's path may hold some.
space := $() $()
ifneq ($(filter-out 0,$(SUDO_UID)),)
ifeq ($(shell id -u):$(shell stat -c %u "$(CURDIR)"),0:$(SUDO_UID))
SHELL = $(subst $(space),\$(space),$(CURDIR))/tools/give-back-shell.sh
endif
endif
MAKEFLAGS += --no-print-directory
# cmake itself is quietened by tools/quiet-cmake.sh, which every command's
# configure and build go through, and which reads V from the environment.
export V
ifeq ($(V),1)
  Q =
else
  Q = @
endif
CMAKE = tools/quiet-cmake.sh
# The browsers and wine run with a home and a temporary folder of their
# command's own, removed after: the person's stay as they were.
PRIVATE_HOME = tools/private-home.sh
say = @echo "==> $(1)"

# The parts of a build beyond the program, and whether a compiler warning
# stops it. Each command configures exactly what it builds, whatever ran
# before: `$(call configure,SWITCH...)` turns the switches named on and every
# other one off; a second argument adds other cmake options. Switching
# rebuilds nothing that did not change.
SWITCHES = BUILD_TESTING ORVANE2_BUILD_BENCH ORVANE2_BUILD_SCREENSHOT ORVANE2_WARNINGS_AS_ERRORS
switches = $(foreach switch,$(SWITCHES),-D$(switch)=$(if $(filter $(switch),$(1)),ON,OFF))
define configure
$(call say,Configuring $(BUILD_DIR)/ $(if $(1),with $(addsuffix =ON,$(1)),for the program alone))
$(Q)$(CMAKE) configure -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(call switches,$(1)) $(2)
endef
# `$(call compile,DIR[,cmake --build options])`.
define compile
$(call say,Building in $(1)/)
$(Q)$(CMAKE) build $(1) -j $(JOBS) $(2)
endef

# The Windows release and the native build that runs its tests. The
# version is the one CMakeLists.txt's project() gives.
ORVANE2_VERSION := $(shell sed -n 's/^project.ORVANE2 VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
ifeq ($(ORVANE2_VERSION),)
  $(error CMakeLists.txt's project() line gives no version)
endif
WINDOWS_DIR = build-windows
WINDOWS_ZIP = dist/ORVANE2-$(ORVANE2_VERSION)-windows-x86_64.zip

.PHONY: all help build run test bench screenshot install uninstall clean \
	sanitize fuzz deb windows test-windows bench-windows

all: build

# `$(call help_lines,MARK)`: the commands and settings marked MARK (## or ##dev).
define help_lines
@awk -v mark='$(1)' 'index($$0, " " mark " ") && /^[a-z][a-z-]*:/ { \
	  name = $$0; sub(/:.*/, "", name); text = substr($$0, index($$0, " " mark " ") + length(mark) + 2); \
	  printf "  make %-16s %s\n", name, text }' $(MAKEFILE_LIST)
@echo "  with:"
@awk -v mark='$(1)' 'index($$0, mark " ") == 1 && substr($$0, length(mark) + 2) ~ /^[A-Z_]+=/ { \
	  line = substr($$0, length(mark) + 2); at = index(line, ": "); \
	  printf "    %-24s %s\n", substr(line, 1, at - 1), substr(line, at + 2) }' $(MAKEFILE_LIST)
endef
help: ## list these commands and their settings
	@echo "A command that builds first checks the Debian packages it needs: as root it installs the missing ones;"
	@echo "as anyone else it prints the apt-get install line to run as root, and stops."
	@echo "Building and running ORVANE2:"
	$(call help_lines,##)
	@echo "Developing ORVANE2:"
	$(call help_lines,##dev)

build: ## build the program, its manual page and the sample island in build/
	$(require)
	$(call configure)
	$(call compile,$(BUILD_DIR))

run: build ## open the viewer on the sample island, or on IMAGE=picture.bmp MASK=mask.bmp
	$(call say,Starting $(BUILD_DIR)/ORVANE2: the left button turns the relief; + raises it; q quits)
	$(Q)$(BUILD_DIR)/ORVANE2 "$$IMAGE" "$$MASK"

test: PACKAGE_LISTS += window test
test: ##dev build and run every test, the window ones on a private X server
	$(require)
	$(call configure,BUILD_TESTING ORVANE2_WARNINGS_AS_ERRORS)
	$(call compile,$(BUILD_DIR))
	$(call say,Testing in $(BUILD_DIR)/)
	$(Q)tools/run-tests.sh $(BUILD_DIR) $(JOBS)

# Figures, not tests: never part of make test.
BENCH_DETAILS = $(BUILD_DIR)/bench/details.txt
bench: PACKAGE_LISTS += window bench
bench: ##dev measure loading, drawing and start-up against their floors (about 25 s)
	$(require)
	$(call configure,ORVANE2_BUILD_BENCH)
	$(call compile,$(BUILD_DIR))
	$(call say,Measuring on a private X server; every repetition is in $(BENCH_DETAILS))
	$(Q)tools/with-xvfb.sh $(BUILD_DIR)/bench/orvane2_bench $(SAMPLE_IMAGE) $(SAMPLE_MASK) \
	  --benchmark_out=$(BENCH_DETAILS) --benchmark_out_format=console

screenshot: PACKAGE_LISTS += window screenshot
screenshot: ##dev remake docs/screenshot.png from a real run on a private X server
	$(require)
	$(call configure,ORVANE2_BUILD_SCREENSHOT)
	$(call compile,$(BUILD_DIR))
	$(Q)tools/with-xvfb.sh tools/screenshot.sh $(BUILD_DIR) docs/screenshot.png

# For systems without the Debian package. make install keeps the list of
# what it wrote in the install itself, share/orvane2/install_manifest.txt,
# which make uninstall removes (see tools/install-place.sh): it survives
# make clean. PREFIX and DESTDIR reach the scripts through the environment,
# exactly as given.
install uninstall: export PREFIX := $(PREFIX)
install uninstall: export DESTDIR := $(DESTDIR)
install: build ## install into PREFIX (default /usr/local): bin/, share/man/man1/, share/orvane2/
	$(Q)tools/install.sh $(BUILD_DIR) "$$PREFIX" "$$DESTDIR"

uninstall: ## remove what make install put into PREFIX
	$(Q)tools/uninstall.sh $(BUILD_DIR) "$$PREFIX" "$$DESTDIR"

# A folder here that is a link goes as a link: what it points to stays.
clean: ## remove every build folder (build/, build-*/), dist/ and web/node_modules/
	$(call say,Removing $(BUILD_DIR)/ build-*/ dist/ web/node_modules/)
	$(Q)for folder in $(BUILD_DIR:/=) build-* dist web/node_modules; do \
	  if [ -d "$$folder" ] || [ -L "$$folder" ]; then rm -rf -- "$$folder"; fi; \
	done

sanitize: PACKAGE_LISTS += window test sanitize
sanitize: ##dev run every test again on a clang build with address and undefined-behaviour checks
	$(require)
	$(Q)JOBS=$(JOBS) tools/sanitize.sh

fuzz: PACKAGE_LISTS += fuzz
fuzz: ##dev fuzz the bitmap reader for FUZZ_SECONDS (default 60)
	$(require)
	$(Q)JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) tools/fuzz.sh

# The Debian package, compiled with Debian's own hardening flags in a build
# directory of its own, then judged by lintian, which must find nothing
# (lintian is told root may run it: the package it reads is this build's).
DEB_BUILD_DIR = build-deb
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb: PACKAGE_LISTS += deb
deb: ## write the Debian package to dist/ and check it with lintian
	$(require)
	$(call say,Configuring $(DEB_BUILD_DIR)/ with Debian's build flags)
	$(Q)$(CMAKE) configure -S . -B $(DEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=None $(call switches) \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)"
	$(call compile,$(DEB_BUILD_DIR))
	$(call say,Packaging)
	$(Q)rm -f $(DEB_BUILD_DIR)/package/*.deb
	$(Q)cpack --config $(DEB_BUILD_DIR)/CPackConfig.cmake -B $(DEB_BUILD_DIR)/package \
	  $(if $(filter 1,$(V)),,>$(DEB_BUILD_DIR)/cpack.log 2>&1 || { cat $(DEB_BUILD_DIR)/cpack.log; exit 1; })
	$(Q)mkdir -p dist
	$(Q)cp $(DEB_BUILD_DIR)/package/*.deb dist/
	$(call say,Checking with lintian)
	$(Q)packaging/debian/lintian-verdict.sh dist/orvane2_*.deb
	@echo "wrote $$(ls dist/orvane2_*.deb)"

# The sample pair and the program's icon come from the Linux build's own tools.
windows: PACKAGE_LISTS += windows
windows: build ## cross-build the Windows release, dist/ORVANE2-VERSION-windows-x86_64.zip
	$(call compile,$(BUILD_DIR),--target make_icon)
	$(Q)packaging/windows/build-release.sh $(WINDOWS_DIR) $(SAMPLE_IMAGE) $(SAMPLE_MASK) $(BUILD_DIR)/tools/make_icon \
	  $(WINDOWS_ZIP) $(JOBS)

test-windows: PACKAGE_LISTS += window test test-windows
test-windows: windows ##dev run the console and window tests against the release's ORVANE2.exe under wine
	$(Q)JOBS=$(JOBS) $(PRIVATE_HOME) packaging/windows/test-release.sh $(WINDOWS_DIR) $(WINDOWS_ZIP)

# A figure, not a test: wine's own cost on the program's frame.
bench-windows: PACKAGE_LISTS += window bench test-windows
bench-windows: windows ##dev time the program's frame natively and under wine
	$(call configure,ORVANE2_BUILD_BENCH)
	$(call compile,$(BUILD_DIR),--target frame_time)
	$(Q)JOBS=$(JOBS) $(PRIVATE_HOME) packaging/windows/bench-frame.sh $(BUILD_DIR)/frame_time $(WINDOWS_DIR) $(SAMPLE_IMAGE) $(SAMPLE_MASK)

# ---------------------------------------------------------------------------
# The web page: the same program built for the browser by emscripten, in a
# build folder of its own; the sample pair comes from the native build's
# own tool, the native helper of the page's tests from the tests' build.

WEB_BUILD_DIR = build-web
WEB_DIST = dist/web
## WEB_PORT=N: the port make run-web serves the page on (default 8631, which other local servers seldom take)
WEB_PORT ?= 8631
# The page's JS package: its tests, tools and benchmark share its modules.
WEB_PACKAGE = web
# The build uses emscripten's own CMake toolchain; its compiler runs on node,
# which must find Debian's node modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_NODE_MODULES = $(WEB_PACKAGE)/node_modules/.package-lock.json
WEB_HELPER = $(CURDIR)/$(BUILD_DIR)/tests/window/web_page_helper
define web_compile
$(call say,Building in $(WEB_BUILD_DIR)/)
$(Q)$(WEB_ENV) $(CMAKE) build $(WEB_BUILD_DIR) -j $(JOBS) $(1)
endef

.PHONY: web run-web test-web bench-web lighthouse

web: PACKAGE_LISTS += web
web: build ## build the web page into dist/web/, the sample pair with it
	$(call say,Configuring $(WEB_BUILD_DIR)/ with emscripten)
	$(Q)$(WEB_ENV) $(CMAKE) configure -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE="$$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
	  $(call switches,ORVANE2_BUILD_BENCH)
	$(call web_compile,--target ORVANE2)
	$(Q)rm -rf $(WEB_DIST)
	$(Q)mkdir -p $(WEB_DIST)
	$(Q)cp web/page/index.html web/page/page.js $(WEB_BUILD_DIR)/ORVANE2.js $(WEB_BUILD_DIR)/ORVANE2.wasm \
	  $(SAMPLE_IMAGE) $(SAMPLE_MASK) $(WEB_DIST)/
	$(Q)cp web/page/convert_pair.js web/page/manifest.webmanifest web/page/service_worker.js $(WEB_DIST)/
	$(Q)node web/tools/shorten_names.mjs "$$(em-config EMSCRIPTEN_ROOT)" $(WEB_DIST)/page.js $(WEB_DIST)/convert_pair.js
	$(call compile,$(BUILD_DIR),--target make_icon)
	$(Q)$(BUILD_DIR)/tools/make_icon $(SAMPLE_IMAGE) $(WEB_DIST)/icon-32.png 32
	$(Q)$(BUILD_DIR)/tools/make_icon $(SAMPLE_IMAGE) $(WEB_DIST)/icon-192.png 192
	$(Q)$(BUILD_DIR)/tools/make_icon $(SAMPLE_IMAGE) $(WEB_DIST)/icon-512.png 512
	$(Q)node web/tools/stamp_worker.mjs $(WEB_DIST)
	@echo "wrote $(WEB_DIST)/"

run-web: web ## serve dist/web/ on 127.0.0.1 (port WEB_PORT, default 8631) and print its address
	$(Q)node web/tools/serve.mjs $(WEB_DIST) $(WEB_PORT)

# puppeteer-core, Lighthouse and chrome-launcher exactly as locked; none
# downloads a browser of its own: they drive Debian's. npm is asked for
# only where no npm command exists yet.
WEB_NPM_LIST = $(if $(shell command -v npm),,web-npm)
# `$(install_web_modules)`: silent when they are there already.
install_web_modules = $(Q)$(MAKE) $(if $(filter 1,$(V)),,-s) $(WEB_NODE_MODULES)
$(WEB_NODE_MODULES): $(WEB_PACKAGE)/package-lock.json
	$(call say,Installing the web package's modules into $(WEB_PACKAGE)/node_modules/)
	$(Q)cd $(WEB_PACKAGE) && npm ci --prefer-offline --no-audit --no-fund $(if $(filter 1,$(V)),,>/dev/null)

# The engines the page is tested in, all at once; `make test-web
# WEB_ENGINES=firefox` tests in one, and asks for that browser alone.
##dev WEB_ENGINES=NAMES: the engines make test-web tests in (default: chromium firefox webkit)
WEB_ENGINES ?= chromium firefox webkit
test-web: PACKAGE_LISTS += window test $(WEB_NPM_LIST) $(addprefix web-,$(WEB_ENGINES))
test-web: web ##dev test the web page in chromium, Firefox and WebKit
	$(install_web_modules)
	$(call configure,BUILD_TESTING ORVANE2_WARNINGS_AS_ERRORS)
	$(call compile,$(BUILD_DIR),--target web_page_helper)
	$(call web_compile,--target ORVANE2_reference layer_frame layer_frame_reference)
	$(call say,Testing the page in $(WEB_ENGINES))
	$(Q)cd $(WEB_PACKAGE)/tests && ORVANE2_WEB_DIST="$(CURDIR)/$(WEB_DIST)" ORVANE2_WEB_HELPER="$(WEB_HELPER)" \
	  ORVANE2_WEB_REFERENCE="$(CURDIR)/$(WEB_BUILD_DIR)" "$(CURDIR)/$(PRIVATE_HOME)" node run_engines.mjs $(WEB_ENGINES)

# A figure, not a test.
bench-web: PACKAGE_LISTS += window bench $(WEB_NPM_LIST) web-chromium web-firefox web-webkit
bench-web: web ##dev time the page against a plain WebGL page and a three.js page, and its frame against native
	$(install_web_modules)
	$(call configure,ORVANE2_BUILD_BENCH)
	$(call compile,$(BUILD_DIR),--target frame_time)
	$(call web_compile,--target frame_time)
	$(call say,Timing on a private X server)
	$(Q)$(PRIVATE_HOME) tools/with-xvfb.sh node web/bench/bench_web.mjs $(WEB_DIST) $(WEB_BUILD_DIR) $(BUILD_DIR)/frame_time \
	  $(SAMPLE_IMAGE) $(SAMPLE_MASK)

# Lighthouse as the web package locks it, on Debian's chromium.
lighthouse: PACKAGE_LISTS += $(WEB_NPM_LIST) web-chromium
lighthouse: web ##dev score the page with Lighthouse as a phone sees it; fails below 100 (95 for performance)
	$(install_web_modules)
	$(call say,Scoring the page with Lighthouse in chromium five times (about 40 s))
	$(Q)$(PRIVATE_HOME) node $(WEB_PACKAGE)/tools/lighthouse.mjs $(WEB_DIST)

# ---------------------------------------------------------------------------
# The rules the sources keep, checked: the C++ layout (.clang-format), the
# shell scripts (.shellcheckrc) and the web package's JS (its locked ESLint).

.PHONY: lint
lint: PACKAGE_LISTS += lint $(WEB_NPM_LIST)
lint: ##dev check the C++ layout with clang-format, the scripts with shellcheck and the JS with ESLint
	$(require)
	$(install_web_modules)
	$(Q)tools/lint.sh

# ---------------------------------------------------------------------------
# The project on a person's fresh Debian machine, made by debootstrap (see
# tools/test-fresh.sh); only root may make and enter it. The committed tree
# is what is tested there.

.PHONY: test-fresh
##dev FRESH_DIR=DIR: where make test-fresh makes its Debian system (default /var/tmp/orvane2-fresh-*)
FRESH_DIR ?=
FRESH_LOG_DIR = build-fresh
test-fresh: export FRESH_DIR := $(FRESH_DIR)
test-fresh: ##dev as root: make test and make test-web as a person on a fresh Debian (about 6 min)
	$(Q)tools/test-fresh.sh $(FRESH_LOG_DIR) $(JOBS) "$(WEB_ENGINES)"
