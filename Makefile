# make test: install what is missing, build, run every test.
# make run:  install what is missing, build, start Tessaly on the sample library.
# make install PREFIX=dir [DESTDIR=stage]: build, then install under PREFIX.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DTESSALY_WERROR=ON
endif

.PHONY: all deps configure build test run install clean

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

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD)
