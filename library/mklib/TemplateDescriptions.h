#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/KeyedArchive.h"

class QKTemplate;
class QKText;

// The library's templates and text styles as described in the JSON files of
// library/templates. Rectangles there are template coordinates: [x, y, width,
// height] with y up from the canvas's lower-left corner. Pictures are named by
// the file names the tool stores them under; the catalogue's identifies are
// looked up when a template is made.
//
// A template:
//   {"identify": "Themes_Baby_LittleStar", "name": "Little Star",
//    "category": "Themes_Baby", "size": [800, 600],
//    "background": "nursery_pastel.jpg", "expand": 0,   (or "pattern": "x.png")
//    "fill": "#rrggbb",
//    "elements": [ {"frame": "wood.png", "rect": [...], "angle": 0, "shadow": {...}},
//                  {"slot": [...], "border": "#ffffff", "width": 10, "radius": 6},
//                  {"clipArt": "star.png", "rect": [...]},
//                  {"text": "Hello", "font": "Arial-BoldMT", "size": 40, "color": "#...",
//                   "align": "center", "rect": [...]},
//                  {"calendar": [...rect], "firstMonth": 1, "months": 1, "color": "#...",
//                   "paper": "#...", "boxes": "#...", "weekendBoxes": "#...", "dayColor": "#..."} ]}
// A shadow: {"color": "#00000066", "offset": [6, -6], "blur": 10}.
class TemplateDescriptions {
public:
    // Type 3 and 6 identifies by file name ("wood.png" -> "Frame_wood.png"),
    // and the background and pattern ones.
    struct Identifies {
        QMap<QString, QString> frames;
        QMap<QString, QString> clipArt;
        QMap<QString, QString> backgrounds;
        QMap<QString, QString> patterns;
    };

    // Reads every *.json file of the folder, in file-name order. False, with
    // `error` set, when a file cannot be read or is not a description.
    bool load(const QString& folder, QString* error);

    const std::vector<QJsonObject>& templates() const { return m_templates; }
    const std::vector<QJsonObject>& textStyles() const { return m_textStyles; }
    // The year every shipped calendar shows: fixed, so that builds repeat.
    int calendarYear() const { return m_calendarYear; }

    // A template made from its description; null, with `error` set, when the
    // description names a picture the library lacks or is malformed.
    std::shared_ptr<QKTemplate> makeTemplate(const QJsonObject& description, const Identifies& identifies,
                                             QString* error) const;
    // Fills a text-style item's text from its description.
    static bool fillTextStyle(QKText& text, const QJsonObject& description, QString* error);

    // "#rrggbb" or "#rrggbbaa"; false when malformed.
    static bool parseColor(const QString& text, platform::Color* color);

private:
    std::vector<QJsonObject> m_templates;
    std::vector<QJsonObject> m_textStyles;
    int m_calendarYear = 2027;
};
