#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Every test gets its own resources folder (TESSALY_RESOURCES) and user
// folders under a fresh XDG_DATA_HOME, and a store of its own.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString resources() const { return m_resources; }
    QString sourceDir() const { return m_sources; }
    QString storePath(const QString& storeName) const { return m_resources + "/" + storeName; }
    QString userFolder(const QString& folderName) const;

    // A source file of `size` bytes that are not an image.
    QString makeBytesFile(const QString& name, int size, char fill);
    // A PNG source file of the given size and colour.
    QString makeImageFile(const QString& name, int width, int height, QRgb colour);

private:
    QString m_resources;
    QString m_sources;
    QString m_data;
    QByteArray m_oldResources;
    QByteArray m_oldData;
};

// Independent reading of the store layout, for checking files byte by byte.
struct RawRecord {
    QByteArray name;
    std::uint64_t location = 0;
    std::uint64_t size = 0;
};

std::uint64_t readU64At(const QByteArray& file, qsizetype offset);
std::vector<RawRecord> rawRecords(const QByteArray& file);
// The store that appending these entries, in order, to an empty store gives.
struct RawEntry {
    QByteArray name;
    QByteArray bytes;
};
QByteArray referenceStore(const std::vector<RawEntry>& entries);
// The first record named `name`, scanning the end table as it lies in the
// file; absent when the file or the record fails the bounds checks.
std::optional<RawRecord> linearFind(const QByteArray& file, const QString& name);
