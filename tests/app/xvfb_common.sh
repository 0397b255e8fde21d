# Set-up shared by the end-to-end tests under Xvfb (sourced, not run):
#   source "$(dirname "$0")/xvfb_common.sh"
#   need_tools xvfb-run xdotool ...    # a missing tool fails the test with a hint
#   run_under_xvfb "$@"                # re-runs the script on a display of its own
#   make_work_folder NAME              # $work, $prog and private XDG folders, trace on
# Programs started by the test go into $pids; they are killed and $work is removed at exit.

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
  done
}

run_under_xvfb() {
  if [ -z "${DISPLAY:-}" ]; then
    # A display number of its own, away from the usual :99 of other runs. -noreset: by
    # default the server resets when its last client leaves and refuses connections
    # meanwhile, so a program started right after a short-lived xdotool found no display.
    exec xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1024x768x24 -nolisten tcp -noreset" \
      bash "$0" "$@"
  fi
}

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

make_work_folder() {
  work=$(mktemp -d "/tmp/zelmora-$1-XXXXXX")
  trap cleanup EXIT
  # xvfb-run's authority file lives in a shared temporary folder: keep a copy of our own, so
  # that another run tidying /tmp cannot take it away in the middle of the test.
  if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
    cp "$XAUTHORITY" "$work/Xauthority"
    export XAUTHORITY=$work/Xauthority
  fi
  prog=$work/prog
  mkdir -p "$prog" "$work/run" "$work/config"
  chmod 700 "$work/run"
  export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
  export ZELMORA_PROGRAM_FOLDER=$prog ZELMORA_TRACE=1
}
