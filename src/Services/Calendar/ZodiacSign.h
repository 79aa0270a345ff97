#pragma once

#include "Models/EnumTable.h"

#include <array>

// The twelve western zodiac signs for the calendar card's chip and pop-over.
enum class ZodiacSign {
    aries,
    taurus,
    gemini,
    cancer,
    leo,
    virgo,
    libra,
    scorpio,
    sagittarius,
    capricorn,
    aquarius,
    pisces
};

struct ZodiacSignRow {
    ZodiacSign value;
    const char *raw; // also the sign's id
    const char *dateRange;
    const char *ruler;
    const char *keywords;
    const char *intro;
};

inline constexpr std::array<ZodiacSignRow, 12> kZodiacSignRows{{
    {ZodiacSign::aries, "白羊座", "3.21 – 4.19", "火星", "直率 · 冲劲 · 开拓者",
     "黄道第一宫，永远冲在最前面的行动派，想到就做是白羊的超能力。"},
    {ZodiacSign::taurus, "金牛座", "4.20 – 5.20", "金星", "稳健 · 务实 · 享受生活",
     "脚踏实地的享受家，对美食与美好事物有天生鉴赏力，慢但笃定。"},
    {ZodiacSign::gemini, "双子座", "5.21 – 6.21", "水星", "好奇 · 善变 · 表达力强",
     "信息的搬运工与点子工厂，一个人也能聊出一台戏。"},
    {ZodiacSign::cancer, "巨蟹座", "6.22 – 7.22", "月亮", "温柔 · 顾家 · 共情力",
     "外壳坚硬内心柔软，家是巨蟹的充电站，记忆力惊人。"},
    {ZodiacSign::leo, "狮子座", "7.23 – 8.22", "太阳", "自信 · 闪耀 · 天生主角",
     "自带聚光灯的森林之王，慷慨热情，舞台越大发挥越好。"},
    {ZodiacSign::virgo, "处女座", "8.23 – 9.22", "水星", "细致 · 完美主义 · 靠谱",
     "细节控与逻辑怪，经处女之手的事情大概率滴水不漏。"},
    {ZodiacSign::libra, "天秤座", "9.23 – 10.23", "金星", "优雅 · 平衡 · 社交达人",
     "纠结与优雅并存的天平，追求公平，审美永远在线。"},
    {ZodiacSign::scorpio, "天蝎座", "10.24 – 11.22", "冥王星", "深邃 · 专注 · 爱憎分明",
     "洞察力拉满的深水炸弹，认定的事会做到极致。"},
    {ZodiacSign::sagittarius, "射手座", "11.23 – 12.21", "木星", "自由 · 乐观 · 在路上",
     "半人半马的远行者，自由是信仰，幽默是天赋。"},
    {ZodiacSign::capricorn, "摩羯座", "12.22 – 1.19", "土星", "自律 · 野心 · 长期主义",
     "大器晚成的攀登者，时间会站在摩羯这一边。"},
    {ZodiacSign::aquarius, "水瓶座", "1.20 – 2.18", "天王星", "独立 · 前卫 · 脑洞大开",
     "来自未来的思考者，特立独行，朋友遍天下却自带距离感。"},
    {ZodiacSign::pisces, "双鱼座", "2.19 – 3.20", "海王星", "浪漫 · 敏感 · 想象力",
     "爱做梦的治愈系，艺术感受力满分，温柔是双鱼的武器。"},
}};

template <> struct EnumTraits<ZodiacSign> {
    static constexpr const auto &rows = kZodiacSignRows;
};

namespace ZodiacSigns {

// The sign of a Gregorian month and day; anything that is no such day is pisces.
[[nodiscard]] ZodiacSign of(int month, int day);
// The sign whose raw value (its Chinese name) is `raw`. The raw values are not
// ASCII, so the generic enum look-up (Latin-1) cannot be used.
[[nodiscard]] std::optional<ZodiacSign> fromRaw(QStringView raw);
// U+2648 onward, one character per sign.
[[nodiscard]] QString symbol(ZodiacSign sign);
[[nodiscard]] QString dateRange(ZodiacSign sign);
[[nodiscard]] QString ruler(ZodiacSign sign);
[[nodiscard]] QString keywords(ZodiacSign sign);
[[nodiscard]] QString intro(ZodiacSign sign);
// "火象", "土象", "风象" or "水象".
[[nodiscard]] QString element(ZodiacSign sign);

} // namespace ZodiacSigns
