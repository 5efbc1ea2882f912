# The two commands a new user needs on a fresh Debian 12 machine:
#   make demo   builds everything and runs the simulated board
#   make test   builds everything and runs every test
# Both install the Debian packages they need when run as root.
# make fuzz builds the fuzz targets with clang and runs each for FUZZ_SECONDS.

BUILD    ?= build
SANITIZE ?= OFF
TSAN     ?= OFF
BENCH    ?= ON
JOBS     ?= $(shell nproc)

FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
# New inputs found by a run go here, outside the repository; the committed
# seeds in fuzz/corpus/<target> are only read.
FUZZ_WORK    ?= /tmp/tavrin-fuzz
FUZZ_TARGETS  = camera_parameters parcel servicemanager_frames service_call_items

PACKAGES = cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev \
           libbenchmark-dev libdbus-1-dev dbus-daemon dbus-bin libpng-dev libjpeg-dev
FUZZ_PACKAGES = cmake ninja-build clang libclang-rt-14-dev

.PHONY: all deps configure build demo test bench fuzz clean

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

fuzz:
	$(MAKE) deps PACKAGES="$(FUZZ_PACKAGES)"
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	      -DTAVRIN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s, new inputs in $(FUZZ_WORK)/$$t"; \
	  mkdir -p $(FUZZ_WORK)/$$t || exit 1; \
	  $(FUZZ_BUILD)/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_WORK)/$$t- $(FUZZ_WORK)/$$t fuzz/corpus/$$t || exit 1; \
	done

clean:
	rm -rf $(BUILD)
