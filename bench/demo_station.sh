# Sourced by the whole-process benchmarks: demo_station WAYBILLS WORKDIR builds a demo station
# of that many waybills once under WORKDIR (a later run reuses it) and prints its folder.
# Needs vemo-cli built in build/bin.
demo_station() {
  local station=$2/station-$1
  mkdir -p "$2"
  if [ ! -e "$station/澜川.mdb" ]; then
    rm -rf "$station"
    echo "建立 $1 张运单的演示站点…" >&2
    build/bin/vemo-cli init "$station" --demo "$1" --seed 1 >/dev/null
  fi
  echo "$station"
}
