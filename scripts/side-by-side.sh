# Sourced by the test scripts: side_by_side FUNCTION FOLDER ITEM... runs
# FUNCTION once per item, as many at once as $jobs. FUNCTION marks a failed
# item by creating FOLDER/<name>.failed; side_by_side fails when any did.
side_by_side() {
  local fn=$1 marks=$2
  shift 2
  rm -f "$marks"/*.failed
  for item in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
    "$fn" "$item" &
  done
  wait
  ! compgen -G "$marks/*.failed" >/dev/null
}
