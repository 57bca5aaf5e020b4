#pragma once

#include <QString>

// An image-browser item for an image file, identified and shown by its path.
class QKIphotoImageItem {
public:
    explicit QKIphotoImageItem(const QString& path) : m_path(path) {}

    QString imageUID() const { return m_path; }
    QString imageRepresentation() const { return m_path; }
    // The representation is a file path.
    static QString imageRepresentationType() { return QStringLiteral("IKImageBrowserPathRepresentationType"); }
    // The path's last component.
    QString imageTitle() const;

private:
    QString m_path;
};
