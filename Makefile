# The two commands: `make run` and `make test`; `make install` (PREFIX=/usr/local) installs the
# program; `make bench` runs the benchmarks, `make screenshots` writes pictures of the windows to
# build/screenshots/.
.PHONY: run install test deps build build-asan test-default test-asan test-wm bench test-repeat desktop screenshots clean

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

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

bench: build
	build/default/bench/vantrel-bench-x11-listing
	build/default/bench/vantrel-bench-x11-previews
	build/default/bench/vantrel-bench-window-move
	build/default/bench/vantrel-bench-launcher-model
	build/default/bench/vantrel-bench-launcher-view
	build/default/bench/vantrel-bench-tray-idle
	build/default/bench/vantrel-bench-launcher-hotkey

screenshots: build
	build/default/tests/screenshots/vantrel-screenshots build/screenshots

desktop: build
	scripts/x11-desktop --clients 3 --xterm

# The program, its desktop entry and icon under PREFIX (DESTDIR=... stages them for a package).
install: build
	cmake --install build/default --prefix $(PREFIX)

run: build
	@scripts/run-vantrel build/default

clean:
	rm -rf build
