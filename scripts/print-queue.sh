#!/bin/sh
# Makes a print system for the printing test (ctest runs it first): starts the CUPS scheduler if it is not running,
# adds the cups-pdf queue "PDF" and makes it the default printer, unless another printer is the
# default already (the test then skips rather than print on it). A job printed to the queue
# lands as a PDF in $HOME/PDF of the user who printed it. Run as root; anywhere it cannot be
# done it says why and exits 0, and the printing test then skips with its own message.
if [ ! -x /usr/sbin/cupsd ] || ! command -v lpadmin >/dev/null 2>&1; then
    echo "print-queue: CUPS is not installed (scripts/install-deps.sh installs it)"
    exit 0
fi
if [ ! -e /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
    echo "print-queue: the cups-pdf driver is not installed (scripts/install-deps.sh installs it)"
    exit 0
fi
# lpstat -r exits 0 either way: read what it says
running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }
if ! running; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "print-queue: the CUPS scheduler is not running and only root can start it here"
        exit 0
    fi
    /usr/sbin/cupsd
    # it forks into the background; wait until it answers
    i=0
    until running; do
        i=$((i + 1))
        if [ $i -gt 50 ]; then
            echo "print-queue: the CUPS scheduler did not start"
            exit 0
        fi
        sleep 0.1
    done
fi
if ! lpstat -p PDF >/dev/null 2>&1; then
    # "drivers are deprecated" is CUPS 2.4's notice about PPD files; the queue works
    lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
        { echo "print-queue: could not add the cups-pdf queue"; exit 0; }
fi
if [ "$(id -u)" -eq 0 ]; then
    cupsenable PDF 2>/dev/null
    cupsaccept PDF 2>/dev/null
    # The toolkit sends PDF, which reaches cups-pdf as PostScript. Converted by Ghostscript or
    # pdftops, the fonts lose their Unicode names and pdftotext reads nothing of the page;
    # pdftocairo keeps them.
    lpoptions -p PDF 2>/dev/null | grep -q "pdftops-renderer=pdftocairo" ||
        lpadmin -p PDF -o pdftops-renderer-default=pdftocairo
fi
default=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')
if [ -z "$default" ]; then
    lpadmin -d PDF || { echo "print-queue: could not make the cups-pdf queue the default"; exit 0; }
    default=PDF
fi
echo "print-queue: $(lpstat -r); default printer $default; the PDF queue writes to \$HOME/PDF"
