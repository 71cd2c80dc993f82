#!/bin/sh
# Renders the manual page as man does and fails on any formatter warning.
page="$1"
if ! command -v man >/dev/null 2>&1; then
  echo "man is not installed: the manual page is not checked"
  exit 0
fi
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS"
