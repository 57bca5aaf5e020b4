#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "model/QKTemplate.h"
#include "platform/Geometry.h"

// The collage being edited: a private working copy (a clone) of the chosen
// template and the identifies of the photos the collage uses. Element i of the
// document is element i of the working copy's element list; -1 means none.
//
// The style dictionaries are the panels' payloads: "QKLayoutBorderColor" and
// "QKLayoutShadowColor" hold a platform::Color, "QKLayoutShadowOffsetX" and
// "QKLayoutShadowOffsetY" a platform::Size (the whole offset), the others a
// number as text ("%f").
//
// Main thread only.
class QKTemplateInstance {
public:
    using Element = QKTemplate::Element;

    // A document on a clone of `templ` (none when `templ` is null).
    static std::shared_ptr<QKTemplateInstance> initWithTemplate(const std::shared_ptr<QKTemplate>& templ);
    explicit QKTemplateInstance(const std::shared_ptr<QKTemplate>& templ);

    // Replaces the working copy with a clone of `templ`; false and no change
    // for null. The photo list is left as it is.
    bool alterTemplate(const std::shared_ptr<QKTemplate>& templ);
    // The working copy ("template" is a C++ keyword).
    std::shared_ptr<QKTemplate> template_() const { return _template; }
    bool templateIsUsing(const QString& identify) const;
    bool isSimpleTemplate() const;

    // Photos in use, in the order added; an identify may occur more than once.
    bool addMatIDToList(const std::optional<QStringList>& identifies);
    bool removeMatIDFromList(const QString& identify);
    qint64 matterCount() const;
    QString getMatterAtIndex(qint64 index) const;
    // Absent until the first addition.
    const std::optional<QStringList>& matterList() const { return _matterList; }
    bool matterIdentifyIsExist(const QString& identify) const;

    // Elements of the working copy.
    Element borderLayoutAt(qint64 index) const;
    qint64 borderCountOfTemplate() const;
    bool bBorderClassInBorderList(qint64 index) const;
    bool bTextClassInBorderList(qint64 index) const;
    bool bCalendarClassInBorderList(qint64 index) const;
    bool IsEditingAtIndex(qint64 index) const;
    // The bottom-most element under the point; -1 when none.
    qint64 borderIndexOfDownPt(const platform::Point& point) const;
    // The topmost photo slot under the point that is not clip art; texts,
    // calendars and clip art above it do not hide it. -1 when none.
    qint64 borderIndexByPt(const platform::Point& point) const;
    // Ascending indexes of the photo slots that are not clip art.
    QList<qint64> borderIndexs() const;
    // Moves element `from` to `to` (counted in the list without it).
    void borderLayerChange_withSecend(qint64 from, qint64 to);
    void removeBorderFromTemplate(qint64 index);
    void removeMatterFromBorderAt(qint64 index);
    void modifyResources_statusIsChanged(const QList<qint64>& indexes, bool changed);

    // Styles from the panels' dictionaries.
    void singleBorderInfoChanged_withIndex(const QVariantMap& info, qint64 index);
    void allBorderInfoChanged(const QVariantMap& info);
    void borderShadowInfoChanged_withBdIndex(const QVariantMap& info, qint64 index);
    void allBorderShadowInfoChanged(const QVariantMap& info);

    // {"0", identify, expand type}, {"1", pattern identify} or {"2"}.
    void changingTemplateBackground(const QVariantList& change);

    // Empties the working copy's photo slots and puts a copy of it at that
    // index of the catalogue's templates, then writes them. The copy keeps
    // the name and category string of the template it replaces.
    bool saveTemplateAt(qint64 index);

private:
    std::shared_ptr<QKTemplate> _template;
    std::optional<QStringList> _matterList;
};
