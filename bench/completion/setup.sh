#!/usr/bin/env bash
# The two large pages of the completion benchmark come from python3.11-doc, which
# scripts/install-deps.sh installs with the rest.
set -euo pipefail
exec "$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps.sh"
