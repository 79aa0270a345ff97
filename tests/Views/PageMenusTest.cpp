#include "Views/PageTestFixture.h"

#include "support/EventLoop.h"
#include "support/QuickItems.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

QPoint centre(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A menu of a page beside a text field of the same page, and a spot of the page
// that takes no keyboard, for a press outside the menu.
struct PageMenu {
    SidebarItem page;
    const char *field;
    const char *trigger;
    const char *outside;
};
const PageMenu kPageMenus[] = {
    {SidebarItem::todo, "todoQuickAddInput", "todoOverflowMenu", "scopeTitle"},
    {SidebarItem::todo, "todoSearchField", "todoOverflowMenu", "scopeTitle"},
    {SidebarItem::launcher, "launcherSearchField", "launcherKindMenu", "launcherResultCount"},
    {SidebarItem::launcher, "launcherSearchField", "launcherSortMenu", "launcherResultCount"},
};

enum class Close { escape, downReturn, pressOutside, buttonAgain };
const char *name(Close close)
{
    switch (close) {
    case Close::escape:
        return "Escape";
    case Close::downReturn:
        return "Down Return";
    case Close::pressOutside:
        return "a press outside";
    case Close::buttonAgain:
        return "its button again";
    }
    return "";
}

// The user types in a field, opens a menu of the page with the pointer and
// closes it every way there is: the field has the keyboard back, and what the
// user types next lands in it. Pressed again, the menu's button closes the menu
// and it stays closed.
TEST(PageMenus, AMenuClosedAnyWayGivesTheFieldItsKeyboardBack)
{
    for (const PageMenu &m : kPageMenus) {
        PageFixture f(m.page);
        QQuickWindow &window = *f.host.window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (const Close close : {Close::escape, Close::downReturn, Close::pressOutside, Close::buttonAgain}) {
            SCOPED_TRACE(std::string(m.field) + " " + m.trigger + ", closed by " + name(close));
            QQuickItem *field = f.find(QString::fromLatin1(m.field));
            ASSERT_NE(field, nullptr);
            field->setProperty("text", QString());
            f.click(field);
            ASSERT_TRUE(field->hasActiveFocus()) << "the field did not take the keyboard";
            f.type(QStringLiteral("a"));

            QQuickItem *trigger = f.find(QString::fromLatin1(m.trigger));
            ASSERT_NE(trigger, nullptr);
            f.click(trigger);
            QQuickItem *menu = nullptr;
            ASSERT_TRUE(spinUntil([&] { return (menu = shownPopup(window)) && menu->hasActiveFocus(); }))
                << "the menu did not open with the keyboard";
            switch (close) {
            case Close::escape:
                QTest::keyClick(&window, Qt::Key_Escape);
                break;
            case Close::downReturn:
                QTest::keyClick(&window, Qt::Key_Down);
                QTest::keyClick(&window, Qt::Key_Return);
                break;
            case Close::pressOutside:
                QTest::mouseClick(&window, Qt::LeftButton, {}, centre(f.find(QString::fromLatin1(m.outside))));
                break;
            case Close::buttonAgain:
                QTest::mouseClick(&window, Qt::LeftButton, {}, centre(trigger));
                break;
            }
            // The menu has no closing transition: it is gone once the events are handled.
            drainEvents();
            ASSERT_EQ(shownPopup(window), nullptr) << "the menu stayed open, or opened again";
            EXPECT_TRUE(field->hasActiveFocus()) << "the field did not have the keyboard back";
            f.type(QStringLiteral("b"));
            EXPECT_EQ(field->property("text").toString(), QStringLiteral("ab"));
        }
    }
}

} // namespace
