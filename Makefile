# Quorvantix — one entry point for building, running and testing.
#
#   make demo   build everything, start the API double with its seed data and open the application
#   make test   build everything and run every test (host unit and window tests, web tests, end to end)

SHELL := /bin/bash
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
DEMO_PORT ?= 8787
export GSETTINGS_BACKEND := memory

APT_PACKAGES := build-essential cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libsqlite3-dev \
	libbrotli-dev nlohmann-json3-dev libgtest-dev libgmock-dev googletest chromium xvfb xauth openbox \
	xdotool x11-utils imagemagick zbar-tools poppler-utils clang-format-14 clang-tidy-14

.PHONY: all deps apt-deps npm-deps web web-demo host demo test test-host lint-host test-web test-e2e bench clean

all: host

# System packages, only those that are missing.
apt-deps:
	@missing=$$(for p in $(APT_PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	command -v npm >/dev/null || missing="$$missing nodejs npm"; \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi

node_modules/.package-lock.json: package-lock.json
	npm ci --no-audit --no-fund
	@touch $@

npm-deps: node_modules/.package-lock.json

deps: apt-deps npm-deps

# The web application, built into dist/ (compiled into the executable).
web: npm-deps
	npm run --silent build

# The same, pointing at the API double on loopback.
web-demo: npm-deps
	QV_DEFAULT_API_URL=http://127.0.0.1:$(DEMO_PORT) npm run --silent build

host: deps web
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

demo: deps web-demo
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)
	bash scripts/demo.sh $(DEMO_PORT) $(BUILD_DIR)

test: host
	$(MAKE) --no-print-directory test-host test-web test-e2e

# The host's sources as .clang-format lays them out, and clean under the .clang-tidy
# checks. clang-tidy reads the build's compile_commands.json and looks at the
# sources the executable is built from; the tests are left to their own runs (a
# check over them would double the time, and gtest's matchers do not all parse
# under clang).
HOST_SOURCES = $(shell find src -name '*.cpp' -o -name '*.h')
lint-host:
	@echo "clang-format: src/" && clang-format-14 --dry-run --Werror $(HOST_SOURCES)
	@echo "clang-tidy: src/ (without tests)"; \
	find src -name '*.cpp' -not -path '*/tests/*' -print0 | \
	  xargs -0 -P $(JOBS) -n 2 clang-tidy-14 -p $(BUILD_DIR) --quiet 2>&1 | grep -v 'warnings\? generated\.$$'; \
	  exit $${PIPESTATUS[1]}

# Host unit tests and the real window under Xvfb, after the host lint.
test-host: lint-host
	xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir $(BUILD_DIR) --output-on-failure -j 4

test-web: npm-deps
	npx tsc -p tsconfig.json --noEmit
	npx eslint --max-warnings=0 .
	npx vitest run

test-e2e: npm-deps
	@if [ -f e2e/vitest.config.ts ]; then npx vitest run -c e2e/vitest.config.ts; fi

bench: host
	bash bench/run.sh

clean:
	rm -rf $(BUILD_DIR) dist
