#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "library/mklib/TemplateDescriptions.h"

class QKResourceMgr;
class QKTemplate;
struct LibraryPicture;

// Builds the sample library: draws every picture, adds it to the catalogue
// and image store as a shipped item (so the list files and ".tsy" stores are
// written by the model's own code), makes the templates and their thumbnails
// and layouts, and finally swaps the result into the resources folder.
//
// Everything is made in a staging folder beside the resources folder; only a
// library that was completely made and reads back is moved into place, file
// by file, each file by one rename.
class LibraryBuilder {
public:
    // Longest side of a template thumbnail, in pixels.
    static constexpr int kThumbnailSide = 200;
    // The folder of the sample photos inside the resources folder.
    static QString samplePhotosFolderName() { return QStringLiteral("samplePhotos"); }

    // `resources`: where the library ends up; `descriptions`: the folder of
    // the template descriptions; `work`: an empty scratch folder.
    LibraryBuilder(const QString& resources, const QString& descriptions, const QString& work);

    // False, with error() set, when anything could not be made; the
    // resources folder is then left as it was.
    bool build();
    // Also write every template at full size, with sample photos, as
    // "<identify>.png" into that folder.
    void setPreviewFolder(const QString& folder) { m_previewFolder = folder; }
    // The HTML source of the user guide, written into the library as PDF.
    void setHelpSource(const QString& htmlPath) { m_helpSource = htmlPath; }
    QString error() const { return m_error; }
    // What was made, one line per type.
    QStringList summary() const { return m_summary; }

private:
    bool addPictures(int type, const std::vector<LibraryPicture>& pictures, QMap<QString, QString>* identifies);
    bool addFrames(QMap<QString, QString>* identifies);
    bool addTextStyles();
    bool addTemplates(const TemplateDescriptions::Identifies& identifies);
    // Puts small copies of the sample photos where the image store finds the
    // user's photos (the scratch folder's), for the thumbnails to show.
    bool stagePreviewPhotos();
    // A copy of the template with a sample photo in every photo slot.
    std::shared_ptr<QKTemplate> withPreviewPhotos(const QKTemplate& t) const;
    bool addLayouts();
    bool addSamplePhotos();
    bool addHelp();
    bool checkStaged();
    bool install();
    // Writes the picture into the scratch folder under its file name; false when it cannot.
    bool writePicture(const LibraryPicture& picture);
    bool fail(const QString& why);

    QString m_resources;
    QString m_staging;
    QString m_descriptions;
    QString m_work;
    QString m_previewFolder;
    QString m_helpSource;
    QKResourceMgr* m_catalogue = nullptr;
    TemplateDescriptions m_templateDescriptions;
    std::vector<std::shared_ptr<QKTemplate>> m_templates;
    struct PreviewPhoto {
        QString identify;
        QSize size;
    };
    std::vector<PreviewPhoto> m_previewPhotos;
    QString m_error;
    QStringList m_summary;
};
