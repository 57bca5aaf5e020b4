# make test: install what is missing, build, run every test.
# make run:  install what is missing, build, start Tessaly on the sample library.
# make install PREFIX=dir [DESTDIR=stage]: build, then install under PREFIX.
# make test-sanitize: the same tests built with ASan and UBSan, in build-asan.
# make fuzz: build the readers' fuzz targets with Clang in build-fuzz and run
#            each for FUZZ_SECONDS seconds.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DTESSALY_WERROR=ON
endif

.PHONY: all deps configure build test test-sanitize fuzz run install clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	scripts/run-tests $(BUILD) $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja $(CMAKE_FLAGS) -DTESSALY_SANITIZE=ON -DTESSALY_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	scripts/run-tests $(SANITIZE_BUILD) $(JOBS)

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTESSALY_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

run: build
	scripts/run-app $(BUILD)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
