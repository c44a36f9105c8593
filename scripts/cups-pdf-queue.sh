#!/usr/bin/env bash
# Makes a virtual printer for the printing round-trip tests: CUPS with a queue on the
# CUPS-PDF device (each job becomes a PDF file under /var/spool/cups-pdf). Starts cupsd
# when none runs and adds the queue when there is none. Says why when it cannot; the
# tests that need the queue then skip.
set -uo pipefail

QUEUE=SarvoPDF
PPD=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then SUDO="sudo -n"; else
    echo "cups-pdf queue: not set up (needs root or sudo); the printing round-trip tests will skip"
    exit 0
  fi
fi

if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null \
  || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
  echo "cups-pdf queue: not set up (cups or printer-driver-cups-pdf is not installed); the printing round-trip tests will skip"
  exit 0
fi

running() { lpstat -r 2>/dev/null | grep -q '^scheduler is running'; }
if ! running; then
  # No scheduler answers: start one (as a daemon) and wait for it.
  $SUDO cupsd || { echo "cups-pdf queue: cupsd did not start; the printing round-trip tests will skip"; exit 0; }
  for _ in $(seq 1 50); do running && break; sleep 0.2; done
fi
if ! running; then
  echo "cups-pdf queue: the CUPS scheduler does not answer; the printing round-trip tests will skip"
  exit 0
fi

if lpstat -v 2>/dev/null | grep -q ': cups-pdf:/'; then
  exit 0
fi
if $SUDO lpadmin -p "$QUEUE" -v cups-pdf:/ -E -m "$PPD" 2>/dev/null \
  && lpstat -v 2>/dev/null | grep -q ': cups-pdf:/'; then
  echo "cups-pdf queue: $QUEUE added"
else
  echo "cups-pdf queue: lpadmin could not add $QUEUE; the printing round-trip tests will skip"
fi
exit 0
