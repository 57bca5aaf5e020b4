// The platform layer has one home in a process: libRZShareSocial and the
// program that links it both use the shared platform library, so its
// process-wide state exists once whatever the link order.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QFileInfo>
#include <QString>

#include "platform/Defaults.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/image/ImageWriter.h"
#include "sharesocial/RZShareSocial.h"

namespace {

// Asks the dynamic loader which loaded file contains the address. A null or unknown address gives
// an empty name, which matches no library, so the checks fail instead of passing by accident.
QString homeOf(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return {};
    // Dropping the directory keeps the checks independent of where the libraries were built.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
}

// Matching the prefix also accepts a version suffix after .so.
bool isPlatformLibrary(const QString& file) { return file.startsWith(QStringLiteral("libtessaly_platform.so")); }

TEST(ProcessLayout, ThePlatformLayersStateAndCodeLiveInThePlatformLibrary)
{
    struct Case {
        const char* what;
        const void* address;
    };
    // Three entries are addresses of functions; the log category is the address of the object its
    // function returns, so data is checked as well as code.
    const Case cases[] = {
        {"defaults", reinterpret_cast<const void*>(&platform::Defaults::standardUserDefaults)},
        {"notification centre", reinterpret_cast<const void*>(&platform::NotificationCenter::defaultCenter)},
        {"log category", &platform::lcShare()},
        {"image encoder", reinterpret_cast<const void*>(&platform::encodeImage)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(isPlatformLibrary(homeOf(c.address))) << c.what << " lives in " << homeOf(c.address).toStdString();
}

TEST(ProcessLayout, TheShareLibraryResolvesThePlatformToTheSameCopyAsTheProgram)
{
    const void* shareFunction = reinterpret_cast<const void*>(&kRZAccessTokenValid);
    const QString shareLibrary = homeOf(shareFunction);
    ASSERT_TRUE(shareLibrary.startsWith(QStringLiteral("libRZShareSocial.so"))) << shareLibrary.toStdString();
    Dl_info info{};
    ASSERT_TRUE(dladdr(shareFunction, &info));
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the test
    // cannot bring in a second copy itself.
    void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    // Looked up through the library first: a copy of its own would answer here.
    const char* symbols[] = {
        "_ZN8platform8Defaults20standardUserDefaultsEv",
        "_ZN8platform7lcShareEv",
    };
    for (const char* symbol : symbols) {
        // The names are mangled, so renaming a function or changing its parameters makes the
        // lookup return null and stops the test here.
        void* found = dlsym(handle, symbol);
        ASSERT_NE(found, nullptr) << symbol;
        EXPECT_TRUE(isPlatformLibrary(homeOf(found))) << symbol << " resolves into " << homeOf(found).toStdString();
    }
    using DefaultsGetter = platform::Defaults& (*)();
    // The cast must match the real signature, since dlsym carries no type information.
    auto getter = reinterpret_cast<DefaultsGetter>(dlsym(handle, symbols[0]));
    // Comparing the returned objects shows that both routes reach the same state, not merely the
    // same file.
    EXPECT_EQ(&getter(), &platform::Defaults::standardUserDefaults());
    // Gives back the reference taken by dlopen; the library stays loaded because the program links
    // it.
    dlclose(handle);
}

} // namespace
