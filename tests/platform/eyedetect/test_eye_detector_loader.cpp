// The red-eye removal's detector comes from its own library, loaded on the
// first call by a process that was not linked with OpenCV.
#include <gtest/gtest.h>

#include <QFile>

#include <typeinfo>

#include "platform/image/EyeDetectorLoader.h"

namespace {

QByteArray mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

TEST(EyeDetectorLoader, TheFirstDetectorLoadsTheCascadesLibraryAndItsOpenCV)
{
    ASSERT_FALSE(mappedLibraries().contains("libopencv_objdetect"));
    const std::shared_ptr<platform::EyeDetector> detector = platform::makeCascadeEyeDetector();
    ASSERT_NE(detector, nullptr);
    EXPECT_NE(std::string(typeid(*detector).name()).find("CascadeEyeDetector"), std::string::npos)
        << typeid(*detector).name();
    EXPECT_TRUE(mappedLibraries().contains("libopencv_objdetect"));

    QImage flat(64, 48, QImage::Format_RGB32);
    flat.fill(Qt::gray);
    EXPECT_TRUE(detector->findEyes(flat, 1).empty());
}
