/*
 * Gives tests of group editing a real controller on a fake view, with less setup than a full drag
 * needs. A test calls open, which builds a collage from template rectangles and its scenes, and
 * then fills the selection fields itself, because nothing here imitates a mouse press. Results are
 * read back as element rectangles through frame and as view rectangles through scene. In the
 * default canvas size the two are related by doubled.
 */
#pragma once

#include <gtest/gtest.h>

#include "canvas/AppDelegate.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"
#include "tests/canvas/scenes/FakeCanvasView.h"

#include <initializer_list>

// Opens the controller's protected state to the tests.
class EditingController : public AppDelegate {
public:
    using AppDelegate::_bEdit;
    using AppDelegate::_bTemplateIsEdited;
    using AppDelegate::_collageInstance;
    using AppDelegate::_downPoint;
    using AppDelegate::_firstIndexOfMulSelect;
    using AppDelegate::_mulBorderIndexs;
    using AppDelegate::_mulSelBdDegDic;
    using AppDelegate::_mulSelBdOldFrm;
    using AppDelegate::_mulSelResOldFrm;
    using AppDelegate::_selBdDegree;
    using AppDelegate::_selBorderIndex;
};

// A 450 x 300 collage shown in the fake's 900 x 600 view: view coordinates
// are template coordinates doubled.
class EditingFixture : public ::testing::Test {
protected:
    // The controller works with the view's address, so the view is declared before it and is
    // destroyed after it.
    void SetUp() override { c.setCollageShowView(&view); }

    // Opens a collage of photo slots at the given template rectangles.
    void open(std::initializer_list<platform::Rect> frames, const platform::Size& canvas = {450, 300})
    {
        // May be called again within a test: a new collage replaces the old one, but the
        // controller's selection fields keep their values and must be set anew.
        auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("edit"), QStringLiteral("n"),
                                                             QStringLiteral("Layout"));
        t->setCanvasSize(canvas);
        for (const platform::Rect& r : frames)
            t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), r);
        c._collageInstance = QKTemplateInstance::initWithTemplate(t);
        // Builds the scenes from the new collage. Without this, scene would still show the
        // previous one.
        c.openglDatasource();
    }

    std::shared_ptr<QKTemplate> templ() const { return c._collageInstance->template_(); }
    QKTemplate::Element element(qint64 i) const { return c._collageInstance->borderLayoutAt(i); }
    std::shared_ptr<TSYBorderLayout> slot(qint64 i) const
    {
        return std::dynamic_pointer_cast<TSYBorderLayout>(element(i));
    }
    // Puts a photo (not in any store: only its rectangle matters) into slot i.
    std::shared_ptr<QKResourceLayout> givePhoto(qint64 i, const platform::Rect& rect)
    {
        slot(i)->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(QStringLiteral("photo-%1").arg(i), rect));
        // Returns what the slot holds, so that a test looks at the photo the controller will move.
        return slot(i)->resourceLayout();
    }
    platform::Rect frame(qint64 i) const { return element(i)->resourcePos(); }
    // Scene numbers are one ahead of element indexes.
    platform::Rect scene(qint64 i) const { return view.scenePositionAt(i + 1); }
    // Valid only for a 450 x 300 canvas and for slots without a shadow, whose scene equals their
    // own rectangle.
    static platform::Rect doubled(const platform::Rect& r)
    {
        return {r.origin.x * 2, r.origin.y * 2, r.size.width * 2, r.size.height * 2};
    }

    FakeCanvasView view;
    EditingController c;
};
