#!/usr/bin/env bash
# web-report.sh [OUT]: the web build's size, start-up, frame-rate and memory figures in headless
# Chromium (see web_report.py); builds the site first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || ./scripts/build web
exec /usr/bin/python3 bench/web_report.py build-web/site "${1:-/tmp}"
