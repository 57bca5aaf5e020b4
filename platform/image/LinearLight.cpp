#include "platform/image/LinearLight.h"

#include <cmath>

namespace platform {

double LinearLight::srgbToLinearExact(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LinearLight::linearToSrgbExact(double v)
{
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

const LinearLight::Tables LinearLight::s_tables;

LinearLight::Tables::Tables()
{
    for (int i = 0; i < 256; ++i)
        toLinear[i] = static_cast<float>(srgbToLinearExact(i / 255.0));
    // With 4096 steps one step moves the sRGB value by at most 0.8 of an 8-bit
    // level, so every 8-bit value survives a round trip exactly.
    for (int i = 0; i < kEncodeSteps; ++i)
        toSrgb[i] = static_cast<std::uint8_t>(
            std::lround(linearToSrgbExact(double(i) / (kEncodeSteps - 1)) * 255.0));
}

} // namespace platform
