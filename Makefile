# The two commands: `make run` and `make test`; `make install` (PREFIX=/usr/local) installs the
# program; `make bench` runs the benchmarks, `make screenshots` writes pictures of the windows to
# build/screenshots/. Each command installs the package groups it needs (scripts/install-deps):
# `make run` only what the program needs, the others that and their own group.
.PHONY: run install test deps deps-run deps-bench deps-screenshots build build-program build-asan test-default test-asan test-wm bench test-repeat desktop screenshots clean

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

deps:
	@scripts/install-deps run test

deps-run:
	@scripts/install-deps run

deps-bench:
	@scripts/install-deps run test bench

deps-screenshots:
	@scripts/install-deps run test screenshots

# Everything: the program, its tests, the benchmarks and the screenshot tool.
build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The program, its private desktop and the desktop's demo clients, without the tests.
build-program: deps-run
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target Vantrel vantrel-x11desktop vantrel-x11picture vantrel-x11client

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

test-default: build
	ctest --preset default -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

test: test-default test-asan

# The real-X11 tests under every window manager the test desktop offers: openbox, icewm and
# fluxbox (`make test` runs openbox and icewm).
test-wm: build
	ctest --test-dir build/default -L x11 -j $(JOBS) --output-on-failure --timeout 600

# Every x11 and e2e test executable 20 times in a row in one process, in both builds; lists each
# test that failed at least once.
test-repeat: build build-asan
	scripts/test-repeat default asan

bench: deps-bench build
	build/default/bench/vantrel-bench-x11-listing
	build/default/bench/vantrel-bench-x11-previews
	QT_QPA_PLATFORM=offscreen build/default/bench/vantrel-bench-area-scale
	build/default/bench/vantrel-bench-window-move
	build/default/bench/vantrel-bench-launcher-model
	build/default/bench/vantrel-bench-launcher-view
	build/default/bench/vantrel-bench-tray-idle
	build/default/bench/vantrel-bench-tray-start
	build/default/bench/vantrel-bench-launcher-hotkey

screenshots: deps-screenshots build
	build/default/tests/screenshots/vantrel-screenshots build/screenshots/1x
	QT_SCALE_FACTOR=2 build/default/tests/screenshots/vantrel-screenshots build/screenshots/2x

desktop: build
	scripts/x11-desktop --clients 3 --xterm

# The program, its desktop entry and icon under PREFIX (DESTDIR=... stages them for a package).
install: build-program
	cmake --install build/default --prefix $(PREFIX)

run: build-program
	@scripts/run-vantrel build/default

clean:
	rm -rf build
