#!/usr/bin/env bash
# Runs qmllint over every QML file below src/ against the built "Corvane" module
# and fails on any warning. Run it after a build of the preset.
# Usage: scripts/qmllint.sh [preset]   (default: "default")
#
# What Qt 6.4's qmllint cannot check, in one list:
# - It knows no QML type for qint64 (QML reads it as a number; later Qt versions
#   list it among the builtins). A copy of the builtins with that one type added
#   is put first on the import path, so properties such as the focus timer's
#   counts are checked like any other.
# - Debian's qt6-5compat ships the private module of Qt5Compat.GraphicalEffects
#   without the plugins.qmltypes its qmldir names, which would warn in every file
#   that imports the effects, on no line a comment could silence. A copy of that
#   qmldir without its typeinfo line stands in for it.
# - A component that a Loader instantiates cannot be bound
#   (`pragma ComponentBehavior: Bound`: Qt 6.4's Loader refuses bound
#   components), so qmllint cannot see that the file's ids stay in reach inside
#   it. Those blocks are wrapped in `// qmllint disable unqualified` with that
#   reason (IslandRootView, IslandExpandedView).
# - A QVariantList reaches QML as an array, which qmllint does not know: one
#   `.map` in TLCard.
# - It takes a QML list of items for another type than a C++ list property of
#   items: the visualizer's `covers` in IslandMusicVisualizerBackground.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
qmllint="${QMLLINT:-/usr/lib/qt6/bin/qmllint}"
build="build/$preset"
module_root="$build/src"
qt_qml="$(qtpaths6 --query QT_INSTALL_QML)"

if [ ! -f "$module_root/Corvane/qmldir" ]; then
  echo "qmllint: $module_root/Corvane/qmldir is missing; build the \"$preset\" preset first" >&2
  exit 1
fi

shim="$build/qmllint-imports"
rm -rf "$shim"
mkdir -p "$shim"

# The builtins with qint64 (named qlonglong in type information) added before the closing brace.
if ! grep -q 'name: "qlonglong"' "$qt_qml/builtins.qmltypes"; then
  {
    sed '$d' "$qt_qml/builtins.qmltypes"
    cat <<'EOF'
    Component {
        name: "qlonglong"
        extension: "Number"
        exports: ["QML/qlonglong 1.0"]
        exportMetaObjectRevisions: [256]
        accessSemantics: "value"
    }
}
EOF
  } >"$shim/builtins.qmltypes"
fi

private_in="$qt_qml/Qt5Compat/GraphicalEffects/private"
if [ -f "$private_in/qmldir" ] && [ ! -f "$private_in/plugins.qmltypes" ]; then
  private_shim="$shim/Qt5Compat/GraphicalEffects/private"
  mkdir -p "$private_shim"
  grep -v '^typeinfo ' "$private_in/qmldir" >"$private_shim/qmldir"
  ln -s "$private_in"/*.qml "$private_shim/"
fi

# --bare so that the shims come before the installed modules.
failed=0
checked=0
while IFS= read -r -d '' file; do
  checked=$((checked + 1))
  if ! "$qmllint" --bare -I "$shim" -I "$module_root" -I "$qt_qml" "$file"; then
    echo "qmllint: warnings in $file" >&2
    failed=1
  fi
done < <(find src -name '*.qml' -print0 | sort -z)

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "qmllint: $checked files, no warnings"
