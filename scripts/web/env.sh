# Sourced by the web scripts. Debian's emscripten runs its JavaScript tools with the node found
# on PATH; Debian keeps their modules (acorn) where only Debian's own node looks by default.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
