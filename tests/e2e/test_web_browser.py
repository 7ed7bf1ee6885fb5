"""A bulletin's web page in a real browser: headless Chromium takes a
screenshot of the page, and the colours of a few cells are found where the
ANSI file puts them, as in the PNG picture of the same bulletin."""
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
ESC = b"\x1b"
BLOCK = b"\xdb"  # the full block: a cell all in its foreground colour
# Row 0: ten cells on blue, ten on red; row 1: ten bright yellow blocks, ten
# green ones; row 2: forty cells on light grey, to measure the page's cells.
BULLETIN = (ESC + b"[0;37;44m" + b" " * 10 + ESC + b"[0;30;41m" + b" " * 10 + ESC + b"[0m\r\n" +
            ESC + b"[1;33m" + BLOCK * 10 + ESC + b"[0;32m" + BLOCK * 10 + ESC + b"[0m\r\n" +
            ESC + b"[0;30;47m" + b" " * 40 + ESC + b"[0;37;0m\r\n")
# The PC palette, by hand: blue, red, yellow (bright brown), green, light grey.
CELLS = [((0, 3), (0x00, 0x00, 0xAA)), ((0, 14), (0xAA, 0x00, 0x00)),
         ((1, 4), (0xFF, 0xFF, 0x55)), ((1, 15), (0x00, 0xAA, 0x00)),
         ((2, 30), (0xAA, 0xAA, 0xAA)), ((0, 30), (0x00, 0x00, 0x00))]
# The page: 8 pixels of padding, lines 19 pixels apart; the picture: 8 by 16.
PAGE_PADDING, PAGE_LINE = 8, 19
PICTURE_CELL = (8, 16)


def near(a, b, tolerance=24):
    return all(abs(x - y) <= tolerance for x, y in zip(a[:3], b[:3]))


def screenshot(page, shot, profile, size=(800, 400)):
    sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []  # root's Chromium has none
    subprocess.run([CHROMIUM, "--headless", *sandbox, "--disable-gpu", "--no-first-run",
                    "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + profile,
                    "--window-size=%d,%d" % size, "--screenshot=" + shot, "file://" + page],
                   check=True, capture_output=True, timeout=120)
    shutil.rmtree(profile, ignore_errors=True)
    return Image.open(shot).convert("RGB")


# A full row: 79 cells on light grey and the 80th on red.
FULL_ROW = ESC + b"[0;30;47m" + b" " * 79 + ESC + b"[0;30;41m " + ESC + b"[0m\r\n"
PHONE = (390, 844)


def fits_a_phone(setup, board, work):
    """At 390 pixels the 80th column is on the screen: the page never pans."""
    with open(os.path.join(board, "MAIN", "NEWS.ANS"), "wb") as f:
        f.write(FULL_ROW * 3)
    out = os.path.join(work, "phone")
    subprocess.run([setup, "web", out], cwd=board, check=True, capture_output=True, timeout=60)
    shot = screenshot(os.path.join(out, "conference-0.html"), os.path.join(work, "phone.png"),
                      os.path.join(work, "profile"), PHONE)
    y = PAGE_PADDING + 3
    row = [shot.getpixel((x, y)) for x in range(shot.width)]
    grey = [x for x, p in enumerate(row) if near(p, (0xAA, 0xAA, 0xAA))]
    red = [x for x, p in enumerate(row) if near(p, (0xAA, 0x00, 0x00))]
    assert grey and red, "the row is not on the screenshot"
    # The whole row is inside the viewport, and it still fills most of it.
    assert grey[0] <= PAGE_PADDING + 1 and red[-1] < PHONE[0], (grey[0], red[-1])
    assert red[-1] > PHONE[0] * 3 // 4, red[-1]
    assert red[-1] - red[0] + 1 <= (red[-1] - grey[0] + 1) / 79 * 1.5, (red, grey[0])


def main(inkpost, setup):
    board = make_board(setup)
    work = tempfile.mkdtemp(prefix="inkpost-browser-")
    out = os.path.join(work, "www")
    try:
        subprocess.run([setup, "news", "add", "--headline", "Colours"], cwd=board,
                       input=b"A bulletin of colours.\n", check=True, capture_output=True,
                       timeout=60)
        with open(os.path.join(board, "MAIN", "NEWS.ANS"), "wb") as f:
            f.write(BULLETIN)
        subprocess.run([setup, "web", out], cwd=board, check=True, capture_output=True,
                       timeout=60)
        page = screenshot(os.path.join(out, "conference-0.html"), os.path.join(work, "shot.png"),
                          os.path.join(work, "profile"))
        picture = Image.open(os.path.join(out, "conference-0.png")).convert("RGB")
        assert picture.width >= 640, picture.size

        # The page's cell width, from the forty grey cells of row 2.
        y = PAGE_PADDING + 2 * PAGE_LINE + PAGE_LINE // 2
        grey = [x for x in range(page.width) if near(page.getpixel((x, y)), (0xAA, 0xAA, 0xAA))]
        assert grey, "no grey cells on the page's row 2"
        x0, width = grey[0], (grey[-1] - grey[0] + 1) / 40
        assert abs(x0 - PAGE_PADDING) <= 1 and 7 <= width <= 12, (x0, width)

        for (row, column), colour in CELLS:
            on_page = page.getpixel((int(x0 + (column + 0.5) * width),
                                     PAGE_PADDING + row * PAGE_LINE + PAGE_LINE // 2))
            in_picture = picture.getpixel((column * PICTURE_CELL[0] + PICTURE_CELL[0] // 2,
                                           row * PICTURE_CELL[1] + PICTURE_CELL[1] // 2))
            assert near(on_page, colour), ((row, column), on_page, colour)
            assert near(in_picture, colour), ((row, column), in_picture, colour)
        fits_a_phone(setup, board, work)
    finally:
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
