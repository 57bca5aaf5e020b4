#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

// One picture of the library as the tool draws it: the file name it is
// stored under (its identify is made from it), its theme tags and the picture.
struct LibraryPicture {
    QString fileName;
    QStringList themes;
    QImage image;
};

// The large pictures: background pictures and the sample photos offered to
// the user. Each is drawn from scratch by code, the same every time.
class SceneArt {
public:
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 900;

    // Background pictures (resource type 1), JPEG, tagged by theme.
    static std::vector<LibraryPicture> backgrounds();
    // Landscape and portrait sample photos (JPEG).
    static std::vector<LibraryPicture> samplePhotos();

    // Pieces the photos and backgrounds share.
    static void sky(QImage& image, const QColor& top, const QColor& horizon, double horizonAt);
    static void hills(QImage& image, double baseAt, const QColor& colour, double amplitude, int seed);
    static void sun(QImage& image, const QPointF& centre, double radius, const QColor& colour);
};
