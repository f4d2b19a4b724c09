#!/usr/bin/env bash
# The two large pages of the completion benchmark: Python's documentation in HTML.
set -euo pipefail
apt-get install -y python3.11-doc
