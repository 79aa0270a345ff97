#!/usr/bin/env bash
# Takes the AI views' screenshots in docs/screenshots, from the real program on a
# private Xvfb display with openbox and xcompmgr:
#   island-ai-card.png              the expanded island with the AI card beside the shelf card
#   island-ai-panel-standby.png     the AI panel after a question without a key: the stand-by answer
#   island-ai-panel-pasted-lines.png  a pasted text of several lines in the composer
#   island-ai-panel-model-menu-keys.png  the model menu with its highlight moved by the arrow keys
#   island-ai-panel-action-card.png a stored session whose answer carries a todos card with its drafts
#   island-ai-panel-markdown.png    a stored answer in Markdown with a table and a code block
#   island-ai-panel-file.png        the file summary action naming the shelf file before sending
#   island-ai-panel-code.png        a short line with code in the user's bubble, an answer of code alone
#   island-ai-panel-wide.png        a wide code line in the user's bubble, a ten-column table in the answer
#   island-ai-panel-history-low.png a session low in a long history chosen: its row stays in sight
#   island-ai-panel-attachment-error.png  a missing attachment clicked: the error toast
#   island-ai-panel-long-pending.png      a 4 MB answer chosen: the line shown while it is laid out
#   settings-ai-keys.png            the settings page's AI key section, one key saved
#   settings-ai-key-test-offline.png  that key tested with no network: the reason alone
#   settings-ai-sections.png        the end of the settings page: AI pane, desktop lyrics and help
# The island's shots are taken at 1280 x 720 too, as *-1280x720.png.
# A key is stored for OpenAI only and the selected model is DeepSeek's, so
# nothing is sent anywhere: every answer here is the stand-by one.
# Usage: scripts/screenshot-ai.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=64 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
small="${CORVANE_SMALL_SCREEN_PASS:-}"
if [ -z "$small" ] && [ -z "${CORVANE_PRIVATE_BUS:-}" ]; then
  # The island on a small screen: the same script on a display of that size.
  CORVANE_SMALL_SCREEN_PASS=1 XVFB_SCREEN=1280x720 bash "$0" "$@"
fi
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
export XDG_DATA_HOME="$tmp/data"
mkdir -p -m 700 "$XDG_DATA_HOME/corvane"
printf '{"openai":"sk-demo-0000000000000000wxyz"}' >"$XDG_DATA_HOME/corvane/ai-api-keys.json"
chmod 600 "$XDG_DATA_HOME/corvane/ai-api-keys.json"
printf '本周完成：发布 1.2 版，修复托盘菜单。\n下周计划：AI 面板与设置页。\n' >"$tmp/周报草稿.md"

# Three stored sessions: the active one empty, one with a todos card, one with a Markdown answer.
prefs=$(python3 - "$tmp/周报草稿.md" <<'EOF'
import base64, json, sys, time, uuid
now = time.time() - 978307200  # seconds since 2001-01-01
def msg(role, content, ago, card=None):
    m = {"id": str(uuid.uuid4()).upper(), "role": role, "content": content,
         "createdAt": now - ago, "attachments": [], "modelName": "DeepSeek V4 Flash"}
    if card: m["actionCard"] = card
    return m
system = msg("system", "你是 Corvane 灵动岛智能协作助手。", 7300)
drafts = {"items": [{"title": "买菜和水果", "scheduleHint": "周六上午"},
                    {"title": "给妈妈打电话", "priority": "important", "scheduleHint": "周六晚上8点"},
                    {"title": "整理书桌"}, {"title": "跑步 5 公里", "scheduleHint": "周日早上7点"}]}
card = {"id": str(uuid.uuid4()).upper(), "kind": "todos", "title": "待办清单", "summary": "共 4 项",
        "payloadJSON": json.dumps(drafts, ensure_ascii=False), "applied": False}
older = {"id": str(uuid.uuid4()).upper(), "title": "周末安排", "updatedAt": now - 7200, "messages": [
    system,
    msg("user", "请拆成待办：周末要买菜、给妈妈打电话、整理书桌，周日早上跑步", 7260),
    msg("assistant", "按时间拆成 4 项：周六处理家务和电话，周日早上运动。", 7200, card)]}
answer = """三种常见排序的对比：

| 算法 | 平均 | 最坏 | 稳定 |
|---|---|---|---|
| 快速排序 | O(n log n) | O(n²) | 否 |
| 归并排序 | O(n log n) | O(n log n) | **是** |
| 插入排序 | O(n²) | O(n²) | 是 |

小数组用插入排序即可：

```python
def insertion_sort(a):
    for i in range(1, len(a)):
        key, j = a[i], i - 1
        while j >= 0 and a[j] > key:
            a[j + 1] = a[j]
            j -= 1
        a[j + 1] = key
```

接着上一份清单继续编号：

998. 取出下一个元素
999. 向前比较并移动
1000. 放到合适的位置"""
markdown = {"id": str(uuid.uuid4()).upper(), "title": "排序算法对比", "updatedAt": now - 86400 * 2, "messages": [
    msg("system", "你是 Corvane 灵动岛智能协作助手。", 86400 * 2 + 60),
    msg("user", "比较一下快排、归并和插入排序", 86400 * 2 + 30),
    msg("assistant", answer, 86400 * 2)]}
code = {"id": str(uuid.uuid4()).upper(), "title": "代码宽度", "updatedAt": now - 86400 * 3, "messages": [
    msg("system", "你是 Corvane 灵动岛智能协作助手。", 86400 * 3 + 60),
    msg("user", "看看\n\n```\nx = 1\ntotal = value_one + value_two  # sum\n```", 86400 * 3 + 30),
    msg("assistant", "```python\nprint(sum([1, 2, 3]))\n```", 86400 * 3)]}
cities = ["杭州", "北京", "上海", "广州", "深圳", "成都", "武汉", "西安", "南京", "重庆"]
table = "| " + " | ".join(c + "市" for c in cities) + " |\n|" + "---|" * 10 + "\n| " + \
        " | ".join(f"{t} 度" for t in range(12, 22)) + " |\n| " + " | ".join("多云转晴" for _ in cities) + " |"
wide = {"id": str(uuid.uuid4()).upper(), "title": "十城天气", "updatedAt": now - 86400 * 4, "messages": [
    msg("system", "你是 Corvane 灵动岛智能协作助手。", 86400 * 4 + 60),
    msg("user", "这一行怎么写更短？\n\n```js\nconst total = items.filter(item => item.enabled).map(item => item.price * item.count).reduce((a, b) => a + b, 0);\n```", 86400 * 4 + 30),
    msg("assistant", "十个城市今天的天气：\n\n" + table, 86400 * 4)]}
active = {"id": str(uuid.uuid4()).upper(), "title": "新对话", "updatedAt": now - 30,
          "messages": [msg("system", "你是 Corvane 灵动岛智能协作助手。", 30)]}
# A long history: older sessions below, the last with an attachment whose file
# is gone; one before it holds a 4 MB answer.
fillers = [{"id": str(uuid.uuid4()).upper(), "title": f"旧会话 {n}", "updatedAt": now - 86400 * (5 + n),
            "messages": [msg("system", "你是 Corvane 灵动岛智能协作助手。", 86400 * (5 + n) + 60),
                         msg("user", f"第 {n} 个问题", 86400 * (5 + n) + 30),
                         msg("assistant", f"第 {n} 个回答。", 86400 * (5 + n))]} for n in range(1, 9)]
huge = {"id": str(uuid.uuid4()).upper(), "title": "很长的回答", "updatedAt": now - 86400 * 20, "messages": [
    msg("system", "你是 Corvane 灵动岛智能协作助手。", 86400 * 20 + 60),
    msg("user", "写一个很长的回答", 86400 * 20 + 30),
    msg("assistant", ("w" * 16000 + "\n\n") * 250, 86400 * 20)]}
gone = msg("user", "帮我看看这份合同", 86400 * 21 + 30)
gone["attachments"] = [{"id": str(uuid.uuid4()).upper(), "kind": "pdf", "fileName": "合同终稿.pdf",
                        "localPath": "/nonexistent/合同终稿.pdf"}]
attachment = {"id": str(uuid.uuid4()).upper(), "title": "合同附件", "updatedAt": now - 86400 * 21, "messages": [
    msg("system", "你是 Corvane 灵动岛智能协作助手。", 86400 * 21 + 60), gone,
    msg("assistant", "附件里的文件已经不在原处了。", 86400 * 21)]}
sessions = json.dumps([active, older, markdown, code, wide] + fillers + [huge, attachment],
                      ensure_ascii=False).encode()
staged = [{"id": str(uuid.uuid4()).upper(), "path": sys.argv[1], "name": sys.argv[1].split("/")[-1],
           "addedAt": now - 600, "sizeBytes": 80, "isDirectory": False, "existsOnDisk": True}]
values = {
    "tulnar.enabledModules": {"array": [{"string": "fileStaging"}, {"string": "aiChat"}]},
    "tulnar.guideMode": {"string": "off"},
    "tulnar.ai.model": {"string": "deepseek.v4-flash"},
    "tulnar.ai.sessions": {"data": base64.b64encode(sessions).decode()},
    "tulnar.ai.activeSession": {"string": active["id"]},
    "tulnar.fileStaging": {"data": base64.b64encode(json.dumps(staged, ensure_ascii=False).encode()).decode()},
}
print(json.dumps(values, ensure_ascii=False))
EOF
)
xdotool mousemove 20 900
start_corvane "$prefs"
sleep 2
# No tray host: the main window opens at start; out of the way until the settings shot.
for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
  is_main_window "$w" && xdotool windowminimize "$w"
done
sleep 1

# Chinese text reaches the field through the clipboard: xdotool's typing of
# characters without a keysym on the keyboard map is unreliable.
paste_text() {
  printf '%s' "$1" | xclip -selection clipboard -loops 4 & pids+=($!)
  sleep 0.3
  xdotool key ctrl+v
  sleep 0.3
}
island_shot() { import -window root -crop "$2" +repage "$out/$1${small:+-1280x720}.png"; }
# The island is centred on the screen. The AI panel is 960 wide and 500 high,
# at most 55 % of the screen's height (396 on 720): its left edge is at `px`;
# the composer's line and the model button keep their distance from its bottom,
# the history's rows and the chips theirs from its top.
cx=$((screen_w / 2))
ph=$((screen_h * 55 / 100)); [ $ph -gt 500 ] && ph=500
px=$((cx - 480))
composer=$((ph - 87))
panel=960x$ph+$px+0

# Home: the shelf card and the AI card in the strip.
xdotool mousemove $cx 10
sleep 2
xdotool mousemove $((cx - 156)) 240
sleep 0.5
width=$((20 + 168 + 16 + 168 + 20))
[ $width -lt 420 ] && width=420
island_shot island-ai-card "$((width + 40))x296+$((cx - width / 2 - 20))+0"

# A click anywhere on the AI card opens the panel.
xdotool mousemove $((cx - width / 2 + 20 + 168 + 16 + 84)) 200 click 1
sleep 2
# Ask without a key: the stand-by answer.
xdotool mousemove $((px + 560)) $composer click 1
sleep 0.3
paste_text '帮我想一个周报标题'
sleep 0.3
xdotool key Return
sleep 1.5
xdotool mousemove $((px + 480)) 300
sleep 0.5
island_shot island-ai-panel-standby "$panel"

# A pasted text of several lines: side by side on the composer's one line.
xdotool mousemove $((px + 560)) $composer click 1
sleep 0.3
paste_text $'会议纪要：\n1. 周五前发布 1.2 版\n2. AI 面板与设置页下周完成\n3. 托盘菜单修复已合并'
sleep 0.5
island_shot island-ai-panel-pasted-lines "$panel"
xdotool key ctrl+a BackSpace
sleep 0.3

# The model menu by the keyboard: opened by a click, the pointer moved off it,
# the arrows move the highlight; Escape closes the menu alone.
xdotool mousemove $((px + 295)) $((ph - 48)) click 1
sleep 1
xdotool mousemove $((px + 800)) 300
sleep 0.3
xdotool key Down Down Down Down
sleep 0.5
island_shot island-ai-panel-model-menu-keys "$panel"
xdotool key Escape
sleep 0.5

# The older session: its answer carries the todos card.
xdotool mousemove $((px + 24 + 84)) $((46 + 42 + 80)) click 1
sleep 1
# A chosen session shows its end: the answer and its card with the button.
xdotool mousemove $((px + 560)) $((ph / 2))
sleep 1
island_shot island-ai-panel-action-card "$panel"

# A Markdown answer with a table and a code block.
xdotool mousemove $((px + 24 + 84)) $((46 + 42 + 142)) click 1
sleep 1.5
xdotool mousemove $((px + 560)) $((ph / 2))
sleep 1
island_shot island-ai-panel-markdown "$panel"

# Code and tables at their own width: a short line with code, code alone.
xdotool mousemove $((px + 24 + 84)) $((46 + 42 + 203)) click 1
sleep 1.5
xdotool mousemove $((px + 560)) $((ph / 2))
sleep 1
island_shot island-ai-panel-code "$panel"
# A wide code line in the user's bubble and a ten-column table, each scrolling sideways.
xdotool mousemove $((px + 24 + 84)) $((46 + 42 + 264)) click 1
sleep 1.5
xdotool mousemove $((px + 560)) $((ph / 2))
sleep 1
island_shot island-ai-panel-wide "$panel"

# The file summary action names the shelf file before anything is sent.
xdotool mousemove $((px + 24 + 84)) $((46 + 42 + 20)) click 1
sleep 0.5
xdotool mousemove $((px + 204 + 14 + 150)) $((46 + 14 + 40 + 14 + 12)) click 1
sleep 0.5
xdotool mousemove $((px + 560)) $composer click 1
paste_text '摘要暂存区第一个文件'
sleep 0.8
island_shot island-ai-panel-file "$panel"
xdotool key ctrl+a BackSpace
sleep 0.3

# The history scrolled to its end and its last session chosen: the list stays
# where it was, the chosen row in sight.
xdotool mousemove $((px + 24 + 84)) $((ph - 60))
for _ in $(seq 15); do xdotool click 5; sleep 0.05; done
sleep 0.8
xdotool mousemove $((px + 24 + 84)) $((ph - 40)) click 1
sleep 1.5
xdotool mousemove $((px + 560)) $((ph / 2))
sleep 0.5
island_shot island-ai-panel-history-low "$panel"
# Its attachment's file is gone: the chip says so and the toast is an error.
# The question's bubble stands at the list's top right, its chip first in it.
xdotool mousemove $((px + 843)) 175 click 1
sleep 0.4
island_shot island-ai-panel-attachment-error "$panel"
sleep 2.5
# The 4 MB answer, one row up: a line says it is being laid out.
xdotool mousemove $((px + 24 + 84)) $((ph - 40 - 61)) click 1
sleep 0.3
island_shot island-ai-panel-long-pending "$panel"
xdotool key Escape
xdotool mousemove $cx $((screen_h - 80))
sleep 2
if [ -n "$small" ]; then
  grep -q . "$tmp/corvane.log" && { echo "corvane wrote to stderr:" >&2; cat "$tmp/corvane.log" >&2; }
  exit 0
fi

# Settings: the main window scrolled to the end of the page.
open_main_window
xdotool mousemove $((x + 39)) $((y + 140 + 7 * 50 + 22)) click 1 mousemove $((x + 600)) $((y + 400))
sleep 1.5
# The key section: OpenAI's key tested with no network here, the reason alone.
# Its 测试 button stands 37 px below the top of OpenAI's green dot (key saved).
# The wheel scrolls smoothly, by amounts that vary: scrolled a little at a
# time until the dot shows in the window's upper half.
dot=
for _ in $(seq 16); do
  for _ in 1 2; do xdotool click 5; done
  sleep 0.8
  import -window root "$tmp/root.png"
  dot=$(convert "$tmp/root.png" -crop "1x380+$((x + 124))+$y" +repage txt:- |
    awk -F'[(),: ]+' '/^0,/ && !found && $3 < 120 && $4 > 150 && $5 < 160 { found = $2 } END { if (found) print found }')
  if [ -n "$dot" ]; then break; fi
done
if [ -n "$dot" ]; then
  xdotool mousemove $((x + 1010)) $((y + dot + 37)) click 1 mousemove $((x + 600)) $((y + 700))
  sleep 4
  import -window root "$tmp/root.png"
  convert "$tmp/root.png" -crop "1100x760+$x+$y" +repage "$out/settings-ai-key-test-offline.png"
else
  echo "the OpenAI key row is not on screen: no settings-ai-key-test-offline.png" >&2
fi
for _ in $(seq 40); do xdotool click 5; done
sleep 1.5
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop "1100x760+$x+$y" +repage "$out/settings-ai-keys.png"
for _ in $(seq 40); do xdotool click 5; done
sleep 1.5
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop "1100x760+$x+$y" +repage "$out/settings-ai-sections.png"

if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
