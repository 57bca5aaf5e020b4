# make test: install what is missing, build, run every test.
# make run:  install what is missing, build, start Tessaly on the sample library.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DTESSALY_WERROR=ON
endif

.PHONY: all deps configure build test run clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	scripts/run-tests $(BUILD) $(JOBS)

run: build
	scripts/run-app $(BUILD)

clean:
	rm -rf $(BUILD)
