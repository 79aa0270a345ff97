.pragma library

// The segments of the settings pages: the stored value and the label shown, left
// to right. Made once per engine and shared by every page built.

const font = [{value: true, label: "系统字体"}, {value: false, label: "个性字体"}]
const language = [{value: "zh-Hans", label: "简体中文"}, {value: "en", label: "English"}]
const expandSpeed = [{value: "slow", label: "非常慢"}, {value: "medium", label: "适中"}, {value: "fast", label: "非常快"}]
const bounceLevel = [{value: "light", label: "轻微"}, {value: "normal", label: "常规"}, {value: "bouncy", label: "弹动"}]
const expandMode = [{value: "click", label: "点击展开"}, {value: "hover", label: "鼠标悬浮展开"}]
const guideMode = [{value: "once", label: "一次"}, {value: "always", label: "持续"}, {value: "off", label: "关闭"}]
const frontAppInfoMode = [{value: "name", label: "应用名"}, {value: "memory", label: "占用内存"}]
const hapticMode = [{value: "off", label: "关闭"}, {value: "single", label: "单次"}, {value: "continuous", label: "连续"}]
const backgroundStyle = [{value: "solid", label: "纯黑色"}, {value: "blur", label: "毛玻璃"}]
const multiDisplayStrategy = [{value: "builtIn", label: "仅内建屏"}, {value: "main", label: "仅主屏"},
                              {value: "all", label: "所有屏幕"}]
const paneSide = [{value: "left", label: "左侧"}, {value: "right", label: "右侧"}]
