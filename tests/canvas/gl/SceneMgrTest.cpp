/*
 * Checks the scene manager's list operations without OpenGL, by giving the scenes letters and
 * comparing strings. Each scene carries its letter as its rotation angle, so the order of the list
 * can be read back as text after an operation. The manager is one object shared by the whole
 * process; SceneList therefore empties it when it is made and again when it goes.
 */
#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <map>

#include "canvas/QKOpenGL/QKSceneMgr.h"
#include "platform/Log.h"

namespace {

// Scenes without pictures (no GL needed), named by letter through their angle.
class SceneList {
public:
    explicit SceneList(const QString& letters)
    {
        platform::LogCapture quiet;
        // Scenes left by an earlier test would otherwise show up in front of this list.
        QKSceneMgr::sceneMgr()->removeAllScene();
        for (QChar c : letters)
            QKSceneMgr::sceneMgr()->addScenes(make(c));
    }
    ~SceneList() { QKSceneMgr::sceneMgr()->removeAllScene(); }

    static std::shared_ptr<QKOpenGLScene> make(QChar letter)
    {
        platform::LogCapture quiet;
        auto scene = QKOpenGLScene::initWithImage(QImage());
        // The angle is the letter's character code: 'a' is stored as 97, and letters() turns 97
        // back into 'a'.
        scene->setRotateAngle(letter.unicode());
        return scene;
    }

    static QString letters()
    {
        QString s;
        QKSceneMgr* mgr = QKSceneMgr::sceneMgr();
        for (int64_t i = 0; i < mgr->scenesCount(); ++i)
            s += QChar(char16_t(mgr->sceneAt(i)->rotateAngle()));
        return s;
    }
};

// One row of the table: the list's letters before, the operation to run on the manager, and the
// letters expected after it.
struct ListCase {
    const char* name;
    const char* before;
    std::function<void(QKSceneMgr*)> operation;
    const char* after;
};

} // namespace

TEST(SceneMgr, ListOperations)
{
    // Exchanging 2 with 5 takes c out of abcdef and puts it back at index 5, giving abdefc; a swap
    // would give abfdec. Removal handles the indexes one by one in the given order: {1, 2} on abcd
    // removes b, and index 2 of the remaining acd is then d, leaving ac. Invalid indexes and null
    // scenes leave the list as it was.
    const ListCase cases[] = {
        {"exchange moves, not swaps", "abcdef", [](QKSceneMgr* m) { m->exchangeObjectAt_withObjectAt(2, 5); }, "abdefc"},
        {"exchange downward", "abcdef", [](QKSceneMgr* m) { m->exchangeObjectAt_withObjectAt(4, 1); }, "aebcdf"},
        {"exchange with to at count", "abc", [](QKSceneMgr* m) { m->exchangeObjectAt_withObjectAt(0, 3); }, "abc"},
        {"exchange with negative from", "abc", [](QKSceneMgr* m) { m->exchangeObjectAt_withObjectAt(-1, 1); }, "abc"},
        {"remove descending indexes", "abcd", [](QKSceneMgr* m) { m->removeScenes({3, 1}); }, "ac"},
        {"remove ascending shifts", "abcd", [](QKSceneMgr* m) { m->removeScenes({1, 2}); }, "ac"},
        {"remove out of range", "abc", [](QKSceneMgr* m) { m->removeSceneAt(3); m->removeSceneAt(-1); }, "abc"},
        {"insert at count appends", "abc", [](QKSceneMgr* m) { m->insertScene_at(SceneList::make('x'), 3); }, "abcx"},
        {"insert at 0", "abc", [](QKSceneMgr* m) { m->insertScene_at(SceneList::make('x'), 0); }, "xabc"},
        {"insert beyond count", "abc", [](QKSceneMgr* m) { m->insertScene_at(SceneList::make('x'), 4); }, "abc"},
        {"insert null", "abc", [](QKSceneMgr* m) { m->insertScene_at(nullptr, 1); }, "abc"},
        {"add null", "ab", [](QKSceneMgr* m) { m->addScenes(nullptr); }, "ab"},
        {"remove all", "abc", [](QKSceneMgr* m) { m->removeAllScene(); }, ""},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case; letters() must be read before it leaves scope, because its
        // destructor empties the manager.
        SceneList list(QString::fromLatin1(c.before));
        c.operation(QKSceneMgr::sceneMgr());
        EXPECT_EQ(SceneList::letters(), QString::fromLatin1(c.after));
    }
}

TEST(SceneMgr, SceneAtAnswersNoneOutsideTheList)
{
    SceneList list(QStringLiteral("ab"));
    QKSceneMgr* mgr = QKSceneMgr::sceneMgr();
    EXPECT_EQ(mgr->sceneAt(-1), nullptr);
    EXPECT_EQ(mgr->sceneAt(2), nullptr);
    ASSERT_NE(mgr->sceneAt(1), nullptr);
    EXPECT_EQ(mgr->scenesCount(), 2);
}

TEST(SceneMgr, RemovedSceneLivesOnWhileTheControllerHoldsIt)
{
    // In-place text editing takes a scene out and puts the same one back.
    SceneList list(QStringLiteral("abc"));
    QKSceneMgr* mgr = QKSceneMgr::sceneMgr();
    // This shared pointer keeps the scene alive once the manager has dropped its own.
    std::shared_ptr<QKOpenGLScene> held = mgr->sceneAt(1);
    mgr->removeSceneAt(1);
    mgr->insertScene_at(held, 1);
    EXPECT_EQ(SceneList::letters(), QStringLiteral("abc"));
    // The letters would also match for a copy with the same angle, so the pointer itself is
    // compared.
    EXPECT_EQ(mgr->sceneAt(1), held);
}
