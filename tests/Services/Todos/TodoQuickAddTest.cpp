#include "Services/Todos/TodoQuickAdd.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *piece;
    const char *title;
    std::optional<qint64> minute;
    TodoScheduleKind kind;
    TodoPriority priority = TodoPriority::normal;
};

TEST(TodoQuickAdd, ReadsTimesWordsAndTitles)
{
    using K = TodoScheduleKind;
    const TodoPriority important = TodoPriority::important;
    const Case cases[] = {
        {"下午3点开会", "下午开会", 900, K::timed},
        {"下午 3 点 30 分 开会", "下午开会", 930, K::timed},
        {"下午12点午饭", "下午午饭", 720, K::timed},
        {"上午12点", "上午", 0, K::timed},
        {"上午10点30分交报告", "上午交报告", 630, K::timed},
        {"下午13点", "下午", 1439, K::timed}, // 25:00, clamped
        {"9点开会", "开会", 540, K::timed},   // no afternoon guess
        {"3点半开会", "半开会", 180, K::timed},
        {"14:30 评审", "评审", 870, K::timed},
        {"14：30 评审", "评审", 870, K::timed},
        {"25:99", "25:99", 1439, K::timed}, // clamped; nothing else left, so the piece is the title
        {"15:00", "15:00", 900, K::timed},
        // The table's order decides, not the position in the text.
        {"开会 14:30 下午3点", "开会14:30下午", 900, K::timed},
        {"明天下午3点开会", "明天下午开会", 900, K::timed},
        {"下午3点全天会议", "下午会议", std::nullopt, K::allDay},
        {"全天", "全天", std::nullopt, K::allDay},
        {"重要：下午3点评审", "：下午评审", 900, K::timed, important},
        {"重要 重要 买菜", "买菜", std::nullopt, K::none, important},
        // Filler words: the first that fits goes, and only when more than one character follows.
        {"请明天交报告", "明天交报告", std::nullopt, K::none},
        {"要开", "要开", std::nullopt, K::none},
        {"要开会", "开会", std::nullopt, K::none},
        {"记得要买菜", "要买菜", std::nullopt, K::none},
        {"提前 准备 材料", "准备材料", std::nullopt, K::none},
        {"请👨‍👩‍👧", "请👨‍👩‍👧", std::nullopt, K::none}, // one family emoji is one character
        {"请👨‍👩‍👧👍", "👨‍👩‍👧👍", std::nullopt, K::none},
        // ICU's \d takes other digits, but only ASCII digits are read as a time.
        {"下午３点", "下午３点", std::nullopt, K::none},
        {"٣:٣٠ 开会", "٣:٣٠开会", std::nullopt, K::none},
        // \s is Unicode-wide: an ideographic space between hour and 点.
        {"下午3\u3000点开会", "下午开会", 900, K::timed},
        {"重要", "重要", std::nullopt, K::none, important},
    };
    for (const Case &c : cases) {
        const TodoQuickAdd::Schedule got = TodoQuickAdd::extractSchedule(QString::fromUtf8(c.piece));
        EXPECT_EQ(got.title, QString::fromUtf8(c.title)) << c.piece;
        EXPECT_EQ(got.minute, c.minute) << c.piece;
        EXPECT_EQ(got.kind, c.kind) << c.piece;
        EXPECT_EQ(got.priority, c.priority) << c.piece;
    }
}

TEST(TodoQuickAdd, SplitsAtEverySeparatorAndDropsEmptyPieces)
{
    EXPECT_EQ(TodoQuickAdd::pieces(QStringLiteral("买菜，下午3点开会；明天、\n")),
              (QStringList{"买菜", "下午3点开会", "明天"}));
    EXPECT_EQ(TodoQuickAdd::pieces(QStringLiteral(" a , b;c\r\nd ")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_TRUE(TodoQuickAdd::pieces(QStringLiteral("，,；;、\n  ")).isEmpty());
}

} // namespace
