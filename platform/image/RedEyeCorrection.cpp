#include "platform/image/RedEyeCorrection.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// One pass of a box mean of radius k over a w x h field, along one axis.
void boxPass(const std::vector<float>& in, std::vector<float>& out, int w, int h, int k, bool alongX)
{
    const int n = alongX ? w : h, lines = alongX ? h : w;
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < n; ++i) {
            float s = 0.f;
            for (int d = -k; d <= k; ++d) {
                const int j = i + d;
                if (j < 0 || j >= n)
                    continue;
                s += alongX ? in[size_t(l * w + j)] : in[size_t(j * w + l)];
            }
            (alongX ? out[size_t(l * w + i)] : out[size_t(i * w + l)]) = s / float(2 * k + 1);
        }
    }
}

} // namespace

bool RedEyeCorrection::isRedEyeRed(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    const int lo = std::min(g, b), hi = std::max(g, b);
    // Saturation: red well above both others. Hue: green and blue close
    // together relative to the red's lead, within about 15 degrees of pure
    // red; a brown's green sits far above its blue.
    return r >= 60 && (r - hi) * 100 >= 45 * r && (hi - lo) * 4 <= (r - lo);
}

int RedEyeCorrection::minimumPupil(const QSize& eyeBox)
{
    const qint64 area = qint64(std::max(0, eyeBox.width())) * std::max(0, eyeBox.height());
    return int(std::clamp<qint64>(area / 256, 1, kMinimumPupil));
}

bool RedEyeCorrection::correct(QImage& image, const QRect& eyeBox)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRect box = eyeBox.intersected(image.rect());
    if (box.isEmpty())
        return false;
    const int w = box.width(), h = box.height();
    auto pixel = [&](int x, int y) -> QRgb& {
        return reinterpret_cast<QRgb*>(image.scanLine(box.y() + y))[box.x() + x];
    };

    const auto isRed = [](QRgb p) { return isRedEyeRed(p); };
    // Label the red patches; keep the largest.
    std::vector<int> label(size_t(w) * size_t(h), 0);
    std::vector<int> stack;
    stack.reserve(label.size());
    int best = 0, bestSize = 0, next = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (label[size_t(y * w + x)] != 0 || !isRed(pixel(x, y)))
                continue;
            const int id = ++next;
            int size = 0;
            label[size_t(y * w + x)] = id;
            stack.push_back(y * w + x);
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                ++size;
                const int px = i % w, py = i / w;
                const int nx[4] = {px - 1, px + 1, px, px};
                const int ny[4] = {py, py, py - 1, py + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h)
                        continue;
                    const int j = ny[k] * w + nx[k];
                    if (label[size_t(j)] == 0 && isRed(pixel(nx[k], ny[k]))) {
                        label[size_t(j)] = id;
                        stack.push_back(j);
                    }
                }
            }
            if (size > bestSize) {
                bestSize = size;
                best = id;
            }
        }
    }
    if (bestSize < minimumPupil(box.size()))
        return false;

    // Feather: the patch blurred twice by a box a quarter of its radius wide
    // (at least one pixel), doubled; the patch itself is corrected fully,
    // which the blur alone would not do for a pupil of a few pixels.
    std::vector<float> weight(label.size()), tmp(label.size());
    for (size_t i = 0; i < label.size(); ++i)
        weight[i] = label[i] == best ? 1.f : 0.f;
    const int k = std::max(1, int(std::lround(std::sqrt(bestSize / 3.14159) / 4.0)));
    boxPass(weight, tmp, w, h, k, true);
    boxPass(tmp, weight, w, h, k, false);

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float t = label[size_t(y * w + x)] == best ? 1.f : std::min(1.f, 2.f * weight[size_t(y * w + x)]);
            if (t <= 0.f)
                continue;
            QRgb& p = pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (r <= std::max(g, b))
                continue;
            // All three channels go to one grey as dark as the pupil's green
            // and blue: moving red alone would leave green above red.
            const float grey = 0.5f * float(g + b);
            const auto toGrey = [&](int c) { return int(std::lround(float(c) + (grey - float(c)) * t)); };
            p = qRgba(toGrey(r), toGrey(g), toGrey(b), qAlpha(p));
        }
    }
    return true;
}

} // namespace platform
