# The two commands a new user needs on a fresh Debian 12 machine:
#   make demo   builds everything and runs the simulated board
#   make test   builds everything and runs every test
# Both install the Debian packages they need when run as root.

BUILD    ?= build
SANITIZE ?= OFF
TSAN     ?= OFF
BENCH    ?= ON
JOBS     ?= $(shell nproc)

PACKAGES = cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev \
           libbenchmark-dev libdbus-1-dev dbus-daemon dbus-bin libpng-dev libjpeg-dev

.PHONY: all deps configure build demo test bench clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	  else \
	    echo "missing packages; run as root:"; \
	    echo "apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DTAVRIN_SANITIZE=$(SANITIZE) -DTAVRIN_TSAN=$(TSAN) -DTAVRIN_BENCH=$(BENCH)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/bin/tavrin-sim $(BUILD)/demo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 120

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD)
