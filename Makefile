# The two commands a new user needs on a fresh Debian 12 machine:
#   make demo   builds everything and runs the simulated board
#   make test   builds everything and runs every test
# Both install the Debian packages they need when run as root.
# COMPILER=clang builds with clang instead of GCC, in build-clang (preset
# clang), as newer platform builds compile the deliverables.
# make fuzz builds the fuzz targets with clang and runs each for FUZZ_SECONDS.

COMPILER ?= gcc
ifeq ($(COMPILER),gcc)
PRESET    = host
BUILD    ?= build
else ifeq ($(COMPILER),clang)
PRESET    = clang
BUILD    ?= build-clang
else
$(error COMPILER is gcc or clang, not $(COMPILER))
endif
SANITIZE ?= OFF
TSAN     ?= OFF
BENCH    ?= ON
JOBS     ?= $(shell nproc)

FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
# New inputs found by a run go here, outside the repository; the committed
# seeds in fuzz/corpus/<target> are only read.
FUZZ_WORK    ?= /tmp/tavrin-fuzz
# One target per seed corpus.
FUZZ_TARGETS  = $(notdir $(wildcard fuzz/corpus/*))

# clang's sanitizer runtimes are in libclang-rt-14-dev.
CLANG_PACKAGES = clang libclang-rt-14-dev
PACKAGES = cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev \
           libbenchmark-dev libdbus-1-dev dbus-daemon dbus-bin libpng-dev libjpeg-dev \
           $(if $(filter clang,$(COMPILER)),$(CLANG_PACKAGES))
FUZZ_PACKAGES = cmake ninja-build $(CLANG_PACKAGES) libpng-dev libjpeg-dev

.PHONY: all deps configure build demo test bench fuzz clean

all: build

# $(call apt-install,PACKAGES,FIRST,ALSO): as root, installs those of PACKAGES
# not installed yet, naming ALSO to apt-get with them, after the commands
# FIRST; as another user, prints the commands to run instead and fails.
define apt-install
@missing=""; \
for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ]; then \
    $(2) apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $(3) $$missing; \
  else \
    echo "missing packages; run as root:"; \
    echo "$(strip $(2) apt-get update && apt-get install -y $(3))$$missing"; \
    exit 1; \
  fi; \
fi
endef

deps:
	$(call apt-install,$(PACKAGES))

configure: deps
	cmake --preset $(PRESET) -B $(BUILD) -DTAVRIN_SANITIZE=$(SANITIZE) -DTAVRIN_TSAN=$(TSAN) -DTAVRIN_BENCH=$(BENCH)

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
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s, new inputs in $(FUZZ_WORK)/$$t"; \
	  mkdir -p $(FUZZ_WORK)/$$t || exit 1; \
	  $(FUZZ_BUILD)/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_WORK)/$$t- $(FUZZ_WORK)/$$t fuzz/corpus/$$t || exit 1; \
	done

clean:
	rm -rf $(BUILD)

# The phone's processor, 32-bit ARM, with Debian's cross toolchain and ARM
# glibc (CMake preset armhf, built in build-armhf):
#   make test-armhf           cross-builds and runs every test under emulation
#   make package-glibc-armhf  cross-builds and packs the four deliverables of
#                             that build, to inspect or run under emulation;
#                             the phone's own files come from its platform
#                             build, through the Android.mk files
.PHONY: deps-armhf binfmt-armhf configure-armhf armhf test-armhf package-glibc-armhf

# The cross toolchain, the ARM emulator and the :armhf twins of the libraries
# the build uses. A twin must have the version of its host package, so both
# are named to apt-get, which upgrades the host one where needed.
ARMHF_LIBS     = libgtest-dev libgmock-dev libbenchmark-dev libdbus-1-dev libpng-dev libjpeg-dev
ARMHF_PACKAGES = crossbuild-essential-armhf qemu-user-static binfmt-support \
                 $(addsuffix :armhf,$(ARMHF_LIBS))
ARMHF_BUILD    = build-armhf
ARMHF_PACKAGE  = $(ARMHF_BUILD)/tavrin-glibc-armhf.tar.gz
BINFMT         = /proc/sys/fs/binfmt_misc

deps-armhf: deps
	$(call apt-install,$(ARMHF_PACKAGES),dpkg --add-architecture armhf &&,$(ARMHF_LIBS))

# The tests start ARM programs (agent, simulated daemon, service manager) by
# exec, so the kernel must hand ARM files to the static emulator: the
# dynamically linked one would let the host's loader reject an ARM
# LD_PRELOAD meant for the child.
binfmt-armhf: deps-armhf
	@if ! grep -qx enabled $(BINFMT)/qemu-arm 2>/dev/null; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    [ -e $(BINFMT)/register ] || mount -t binfmt_misc binfmt_misc $(BINFMT); \
	    update-binfmts --enable qemu-arm; \
	  else \
	    echo "ARM programs do not run here; run as root:"; \
	    echo "mount -t binfmt_misc binfmt_misc $(BINFMT); update-binfmts --enable qemu-arm"; \
	    exit 1; \
	  fi; \
	fi

configure-armhf: deps-armhf
	cmake --preset armhf

armhf: configure-armhf
	cmake --build --preset armhf -j $(JOBS)

test-armhf: armhf binfmt-armhf
	ctest --preset armhf -j $(JOBS)

# The deliverables as `cmake --install` lays them out, and nothing else. They
# are linked against Debian's ARM glibc and libstdc++, which the phone does not
# have: neither module would load there, and neither program would start.
package-glibc-armhf: armhf
	rm -rf $(ARMHF_BUILD)/glibc-root $(ARMHF_PACKAGE)
	cmake --install $(ARMHF_BUILD) --prefix $(CURDIR)/$(ARMHF_BUILD)/glibc-root
	tar -C $(ARMHF_BUILD)/glibc-root --sort=name --owner=0 --group=0 --numeric-owner \
	    -czf $(ARMHF_PACKAGE) system
