// The reader's base class has one home in a process: libRZIphotoReader carries
// it and exports it, and a program that links the reader has no copy of its own.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "platform/rzcorelib/CRZObject.h"

namespace {

std::string homeOf(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    return path.substr(path.rfind('/') + 1);
}

TEST(ReaderProcessLayout, TheBaseClassLivesInTheReaderLibraryOnly)
{
    CRZObject object;
    const void* vtable = *reinterpret_cast<void* const*>(&object);
    struct Case {
        const char* what;
        const void* address;
    };
    const Case cases[] = {
        {"vtable", vtable},
        {"type info", &typeid(CRZObject)},
        {"log sink setter", reinterpret_cast<const void*>(&CRZObject::setLogSink)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(homeOf(c.address).rfind("libRZIphotoReader.so", 0), 0u) << c.what << " lives in " << homeOf(c.address);
}

} // namespace
