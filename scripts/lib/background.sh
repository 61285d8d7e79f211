# Sourced by the scripts that start helper processes: a private Xvfb, the
# board simulator, the panel. `pids` holds what was started; stop_background
# ends it all, newest first, so the panel goes before its board and display.
pids=()

stop_background() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  pids=()
}

# Starts Xvfb at 120 dots per inch on a free display and exports DISPLAY.
#   start_xvfb [SIZE]    default 1280x1024x24
start_xvfb() {
  local fd number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${1:-1280x1024x24}" -dpi 120 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  read -r -u "$fd" number
  exec {fd}<&-
  export DISPLAY=":$number"
}
