#!/usr/bin/python3
"""The drill with Debian's own screen reader: what Orca says after each key.

Starts, in a temporary folder, a private X server (Xvfb), a private D-Bus session
with the accessibility bus, openbox, Orca with a private configuration in Russian
and the program, then drives the program with xdotool as a blind learner would.
Orca's debug log goes to a terminal (a pseudo-terminal read by this script), so
that it arrives line by line; its "SPEECH OUTPUT" lines are what Orca says, with
or without a sound card. Everything started here is stopped at the end.

usage: orca-drill.py SILOMA HELP_TXT [X11PROBE]
With X11PROBE (tests/e2e/x11probe), the kana on screen is also told from its
glyph, where the words spoken depend on which of two kana of one reading it is.
Exit 0: passed; 1: failed; 77: skipped (a tool is missing).
"""

import importlib.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
TOOLS = ["Xvfb", "xdotool", "xwininfo", "dbus-daemon", "openbox", "orca", "/usr/libexec/at-spi-bus-launcher"]

# A syllable's reading: Cyrillic letters, "ха/ва" or "ди/дзи".
READING = r"[а-яё]+(?:/[а-яё]+)?"
SET = r"Хирагана|Катакана"


class Failure(Exception):
    pass


class Orca:
    """Orca's debug log, read line by line from a pseudo-terminal."""

    # "SPEECH OUTPUT: 'text'" followed by the voice, as Orca 43 logs it.
    SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*(?:\{[^{}]*\})?\s*$")

    def __init__(self, log_path):
        self.master, self.slave = os.openpty()
        self.path = os.ttyname(self.slave)
        self.lines = []
        self.lock = threading.Lock()
        self.log = open(log_path, "w", encoding="utf-8")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *complete, pending = pending.split(b"\n")
            for raw in complete:
                line = raw.decode("utf-8", "replace").rstrip("\r")
                self.log.write(line + "\n")
                with self.lock:
                    self.lines.append(line)

    def mark(self):
        with self.lock:
            return len(self.lines)

    def spoken(self, since):
        """What Orca has said since the mark, one utterance a line."""
        with self.lock:
            lines = self.lines[since:]
        said = []
        for line in lines:
            match = self.SPEECH.search(line)
            if match:
                said.append(match.group(1).strip())
        return said

    def wait_quiet(self, quiet=1.0, seconds=10):
        """Waits until Orca has said nothing new for quiet seconds (at most seconds):
        a focus change is spoken in parts (the button, then its description), and a
        key sent before the last part would mix it into what the key makes Orca say."""
        deadline = time.monotonic() + seconds
        count = len(self.spoken(0))
        changed = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(self.spoken(0))
            if now != count:
                count, changed = now, time.monotonic()
            elif time.monotonic() - changed >= quiet:
                return

    def wait_said(self, since, pattern, seconds=20):
        """Waits for an utterance that matches pattern (a regular expression,
        anchored at both ends) and returns its match."""
        deadline = time.monotonic() + seconds
        regex = re.compile(pattern)
        while time.monotonic() < deadline:
            for said in self.spoken(since):
                match = regex.fullmatch(said)
                if match:
                    return match
            time.sleep(0.05)
        raise Failure("Orca never said /%s/; it said: %s" % (pattern, self.spoken(since)))

    def close(self):
        self.log.flush()
        for fd in (self.slave, self.master):
            try:
                os.close(fd)
            except OSError:
                pass


def other_orcas():
    """Whether a process named orca of this user runs, as Orca itself asks."""
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True).returncode == 0


class Session:
    def __init__(self, siloma, help_txt, probe=None):
        self.siloma, self.help_txt, self.probe = siloma, help_txt, probe
        self.work = tempfile.mkdtemp(prefix="siloma-orca-")
        self.processes = []
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "DBUS_", "AT_SPI", "XDG_", "LANG", "LC_"))}
        home = os.path.join(self.work, "home")
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            path = os.path.join(home, name.lower())
            os.makedirs(path, mode=0o700)
            self.env[name] = path
        # Orca speaks Russian to a Russian learner; its own words come from its translation.
        self.env.update(HOME=home, LANG="C.UTF-8", LANGUAGE="ru", GSETTINGS_BACKEND="memory",
                        NO_AT_BRIDGE="0")

    def start(self, args, log, **kwargs):
        out = open(os.path.join(self.work, log), "w")
        process = subprocess.Popen(args, env=self.env, stdout=kwargs.pop("stdout", out), stderr=out,
                                   start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def stop(self):
        # Each process leads its own process group: the group takes its helpers along
        # (at-spi-bus-launcher's bus and registry).
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()

    def start_x_and_buses(self):
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                    "-noreset"], "xvfb.log", pass_fds=[write_end])
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], "dbus.log",
                         stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise Failure("the D-Bus session did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "at-spi.log")
        self.start(["openbox"], "openbox.log")
        self.xdotool("mousemove", "1020", "760")

    def start_orca(self):
        prefs = os.path.join(self.work, "orca-prefs")
        os.makedirs(prefs)
        # No speech server: Orca still logs every utterance; nothing of the machine's
        # sound or speech settings is used.
        with open(os.path.join(prefs, "user-settings.conf"), "w") as conf:
            conf.write('{"general": {"speechServerFactory": "none", "speechFactoryModules": [],'
                       ' "enableBraille": false, "enableSound": false, "firstStart": false},'
                       ' "profiles": {"default": {"profile": ["Default", "default"]}},'
                       ' "pronunciations": {}, "keybindings": {}}\n')
        self.orca = Orca(os.path.join(self.work, "orca-debug.log"))
        # Orca runs once a user: started while another of this user's runs (a
        # test beside this one, or one just ending, its process not yet reaped),
        # it says so and ends. It is then started again once none runs.
        deadline = time.monotonic() + 240
        while True:
            since = self.orca.mark()
            orca = self.start(["orca", "--user-prefs", prefs, "--debug-file", self.orca.path], "orca.log")
            while not any("ORCA: Starting registry" in line for line in self.orca.lines[since:]):
                if orca.poll() is not None or time.monotonic() > deadline:
                    break
                time.sleep(0.1)
            else:
                return
            if orca.poll() is None or time.monotonic() > deadline:
                raise Failure("Orca did not start: %s" % self.log_text("orca.log"))
            self.processes.remove(orca)
            while other_orcas() and time.monotonic() < deadline:
                time.sleep(0.5)

    def log_text(self, name):
        path = os.path.join(self.work, name)
        return open(path, errors="replace").read()[-4000:] if os.path.exists(path) else ""

    def start_siloma(self):
        folder = os.path.join(self.work, "siloma")
        os.makedirs(folder)
        shutil.copy(self.help_txt, folder)
        since = self.orca.mark()
        self.app = self.start([self.siloma], "siloma.log", cwd=folder)
        self.window = self.wait_window("Siloma")
        # The first focus: the selected item of "Набор символов".
        self.orca.wait_said(since, r"Оба\.?", 30)

    def wait_window(self, title):
        # Under a window manager the program's window is a child of its frame.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                                   env=self.env, capture_output=True, text=True)
            if found.stdout.split():
                return found.stdout.split()[0]
            time.sleep(0.1)
        raise Failure("no window " + title)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def keys(self, *keys, expect=None):
        """Types the keys one by one; with expect, waits until Orca has said it."""
        for index, key in enumerate(keys):
            since = self.orca.mark()
            self.xdotool("key", key)
            if index == len(keys) - 1 and expect:
                self.orca.wait_said(since, expect)
            else:
                time.sleep(0.3)

    def press(self, what, announcement, action=("key", "Return")):
        """One press of "Дальше!" by the action; Orca must say the announcement
        (a pattern) once and nothing else but the key's own name. Returns the match."""
        self.orca.wait_quiet()
        since = self.orca.mark()
        self.xdotool(*action)
        match = self.orca.wait_said(since, r"(?:.* )?(%s)\.?" % announcement)
        time.sleep(1.0)  # long enough for a second utterance of the same press to arrive
        said = self.orca.spoken(since)
        others = [s for s in said if s != match.group(0) and not re.fullmatch(r"return", s)]
        if said.count(match.group(0)) != 1 or others:
            raise Failure("%s: Orca said %s" % (what, said))
        print("%-45s %s" % (what + ":", said))
        return match

    def main_point(self, x, y):
        """A point of the main window's 645-pixel-wide design, scaled with the window."""
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.env, capture_output=True,
                              text=True).stdout
        width = int(re.search(r"Width: (\d+)", info).group(1))
        return str((x * width + 322) // 645), str((y * width + 322) // 645)


def drill(s):
    # Settings as at the first start: "Оба" and "Сначала символ"; the focus is on "Оба".
    s.press("Enter from the first focus, glyph first", r"(%s), символ" % SET)
    s.press("Enter again: the reading", r"Чтение: (%s)" % READING)

    s.keys("Up", expect=r"Катакана\.?")
    s.press("Katakana, glyph first", r"Катакана, символ")

    s.keys("Tab", "Down", expect=r"Сначала русский слог\.?")
    reading = s.press("Katakana, reading first", r"Чтение: (%s)" % READING).group(2)
    s.press("Enter again: the glyph", r"Катакана: %s" % re.escape(reading))

    s.keys("shift+Tab", "Up", expect=r"Хирагана\.?")
    s.keys("Tab", "Down", expect=r"Одновременно\.?")
    match = s.press("Hiragana, together", r"Хирагана: (%s), чтение: (%s)" % (READING, READING))
    if match.group(2) != match.group(3):
        raise Failure("glyph and reading disagree: " + match.group(0))

    # Onto "Дальше!" itself: Orca reads its name and the card's description.
    s.keys("Tab", "Tab", "Tab", "Tab", expect=r"Дальше!.*")
    s.press("Enter on \"Дальше!\", together", r"Хирагана: (%s), чтение: \2" % READING)
    s.keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "Up", "Up", expect=r"Сначала символ\.?")
    s.keys("Tab", "Tab", "Tab", "Tab", expect=r"Дальше!.*")
    s.press("Enter on \"Дальше!\", glyph first", r"Хирагана, символ")
    reading = s.press("Enter on \"Дальше!\": the reading", r"Чтение: (%s)" % READING).group(2)
    # Back onto "Дальше!": its description names the glyph on screen, which must be
    # the one whose reading was just spoken.
    s.keys("shift+Tab", "Tab", expect=r"Хирагана: %s, чтение: %s\.?" % (re.escape(reading), re.escape(reading)))

    x, y = s.main_point(200, 263)
    s.press("A click on \"Дальше!\"", r"Хирагана, символ",
            action=("mousemove", "--window", s.window, x, y, "click", "1"))
    s.xdotool("mousemove", "1020", "760")


def help_window(s):
    s.keys("shift+Tab", expect=r"Справка.*")
    s.keys("Return", expect=r".*Справка.*диалог.*|.*диалог.*Справка.*")
    s.keys("Tab", expect=r"ОК.*")
    s.keys("Return", expect=r"Дальше!.*")
    s.press("Enter after the help window", r"Чтение: (%s)" % READING)


def table_window(s):
    s.keys("shift+Tab", "shift+Tab", expect=r"Годзюон - катакана.*")
    s.keys("Return", expect=r"Закрыть.*")
    check_table_text()
    s.keys("Return", expect=r"Дальше!.*")
    s.press("Enter after the table window", r"Хирагана, символ")


# The Latin keys of the ЙЦУКЕН letters that the readings use.
LATIN_KEYS = dict(zip("абвгдёзикмнопрстуфхцщэюя", "f,dul`pbrvyjghcnea[wo'.z"))


def practice(s):
    """The context menu read item by item, a typed answer's verdict spoken at once."""
    s.keys("Menu", "Down", expect=r".*Вводить ответ.*")
    s.keys("Down", expect=r".*Повторять ошибки.*")
    s.keys("Up", expect=r".*Вводить ответ.*")
    s.keys("Return", expect=r"Чтение.*")  # the reading box now takes the answer
    since = s.orca.mark()
    s.xdotool("type", "x")  # the Latin layout's key of "ч", which no card reads
    s.xdotool("key", "Return")
    wrong = s.orca.wait_said(since, r"(?:.* )?Неверно: (%s), ваш ответ: x\.?" % READING)
    print("%-45s %s" % ("A wrong typed answer:", wrong.group(0)))

    s.keys("Return", expect=r"(?:.* )?Хирагана, символ\.?")
    syllable = glyph_description().split(": ", 1)[1]
    since = s.orca.mark()
    s.xdotool("type", "".join(LATIN_KEYS[c] for c in syllable.split("/")[0]))
    s.xdotool("key", "Return")
    right = s.orca.wait_said(since, r"(?:.* )?Верно: %s\.?" % re.escape(syllable))
    print("%-45s %s" % ("A right answer on the Latin layout:", right.group(0)))
    repeat(s)


def answer_right(s):
    """Types the reading of the glyph on screen, on the Latin layout, and Enter."""
    syllable = glyph_description().split(": ", 1)[1]
    since = s.orca.mark()
    s.xdotool("type", "".join(LATIN_KEYS[c] for c in syllable.split("/")[0]))
    s.xdotool("key", "Return")
    s.orca.wait_said(since, r"(?:.* )?Верно: %s\.?" % re.escape(syllable))


def repeat(s):
    """Missed cards again (Ctrl+R): a card missed comes back after four others,
    and the screen reader is told it is a repeat."""
    s.xdotool("key", "ctrl+r")
    s.keys("Return", expect=r"(?:.* )?Хирагана, символ\.?")
    since = s.orca.mark()
    s.xdotool("type", "x")
    s.xdotool("key", "Return")
    s.orca.wait_said(since, r"(?:.* )?Неверно: (%s), ваш ответ: x\.?" % READING)
    for _ in range(4):
        s.keys("Return", expect=r"(?:.* )?Хирагана, символ\.?")
        answer_right(s)
    since = s.orca.mark()
    s.xdotool("key", "Return")
    again = s.orca.wait_said(since, r"(?:.* )?Хирагана, символ, повтор ошибки\.?")
    print("%-45s %s" % ("A missed card back:", again.group(0)))
    answer_right(s)


# The readings of the rows あ and わ, each a row of the glyph sheets; お (row 4)
# and を (row 45) share "о".
RECALL_ROWS = {0: "а", 1: "и", 2: "у", 3: "э", 4: "о", 43: "ва", 44: "н", 45: "о"}
SHARED_HINT = {4: "о — гласная", 45: "о — частица"}


def recall(s):
    """The reading first in "Оба" with an addition on: after the reading, Orca is
    told what to recall, "вспомните: хирагана" or "катакана", and for "о" which
    of お and を (オ and ヲ) it is. Started again with only the rows あ and わ:
    a pass of sixteen cards, each once. With every addition off, the reading
    alone."""
    folder = os.path.join(s.work, "siloma")
    with open(os.path.join(folder, "siloma.ini"), "w", encoding="ascii") as ini:
        ini.write("[Main]\nSelected=2\nShow=1\n[Practice]\nMissedAgain=1\nRows=%d\n" % ((1 << 0) | (1 << 9)))
    since = s.orca.mark()
    s.app = s.start([s.siloma], "siloma-recall.log", cwd=folder)
    s.window = s.wait_window("Siloma")
    s.orca.wait_said(since, r"Оба\.?", 30)
    cards = []
    for n in range(1, 17):
        s.orca.wait_quiet(0.5)
        since = s.orca.mark()
        s.xdotool("key", "Return")
        told = s.orca.wait_said(since, r"(?:.* )?Чтение: (%s)(, .*?)?\.?" % READING)
        if not re.fullmatch(r", вспомните: (?:хирагана|катакана)(?:, о — (?:гласная|частица))?", told.group(2) or ""):
            raise Failure("card %d: after the reading Orca said '%s', not what to recall" % (n, told.group(0)))
        s.orca.wait_quiet(0.5)
        since = s.orca.mark()
        s.xdotool("key", "Return")
        glyph = s.orca.wait_said(since, r"(?:.* )?(%s): %s\.?" % (SET, re.escape(told.group(1))))
        syllabary = glyph.group(1)
        tail = told.group(2) or ""
        expected = [", вспомните: " + syllabary.lower()]
        if told.group(1) == "о":
            # Which of the two the glyph is, where x11probe can tell; else either.
            rows = [glyph_row(s, syllabary)] if s.probe else list(SHARED_HINT)
            expected = [expected[0] + ", " + SHARED_HINT.get(row, "(row %d)" % row) for row in rows]
        if tail not in expected:
            raise Failure("card %d, %s %s: after the reading Orca said '%s', not '...%s'"
                          % (n, syllabary, told.group(1), told.group(0), " or ".join(expected)))
        cards.append((syllabary, told.group(1), tail))
        print("%-45s %s" % ("Reading first, card %d:" % n, told.group(0)))
    wanted = sorted((syllabary, reading) for syllabary in ("Хирагана", "Катакана") for reading in RECALL_ROWS.values())
    if sorted(card[:2] for card in cards) != wanted:
        raise Failure("a pass of the rows あ and わ gave %s" % cards)
    hints = sorted((card[0], card[2]) for card in cards if card[1] == "о")
    if hints != sorted((syllabary, ", вспомните: %s, %s" % (syllabary.lower(), hint))
                       for syllabary in ("Хирагана", "Катакана") for hint in SHARED_HINT.values()):
        raise Failure("the cards of \"о\" were told %s" % hints)
    # "Повторять ошибки" off (Ctrl+R), no addition on: the reading alone.
    s.xdotool("key", "ctrl+r")
    s.orca.wait_quiet(0.5)
    s.press("Reading first, every addition off", r"Чтение: (%s)" % READING)
    s.xdotool("key", "Escape")
    if s.app.wait(timeout=30) != 0:
        raise Failure("the program ended with code %d" % s.app.returncode)


def glyph_row(s, syllabary):
    """The row of the glyph sheet that the glyph area shows (x11probe glyph), once
    it is painted."""
    shot = os.path.join(s.work, "card.png")
    left, top = s.main_point(236, 8)
    side = str(int(s.main_point(316, 8)[0]) - int(left))
    sheet = os.path.join(os.path.dirname(s.help_txt), "assets",
                         "katakana.pbm" if syllabary == "Катакана" else "hiragana.pbm")
    deadline = time.monotonic() + 10
    while True:
        subprocess.run([s.probe, "shot", s.window, shot], env=s.env, check=True, capture_output=True)
        found = subprocess.run([s.probe, "glyph", shot, left, top, side, sheet], env=s.env, check=True,
                               capture_output=True, text=True).stdout.split()
        # "cell N same S total T": the glyph is the cell only if every pixel matches.
        if found[3] == found[5]:
            return int(found[1])
        if time.monotonic() > deadline:
            raise Failure("the glyph area shows no glyph of the %s sheet: %s" % (syllabary, " ".join(found)))
        time.sleep(0.1)


def glyph_description():
    """What the glyph area tells screen readers ("Хирагана: ка")."""
    import pyatspi

    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name.lower() == "siloma":
            area = pyatspi.findDescendant(app, lambda o: o is not None and o.name == "Символ"
                                         and o.description.startswith("Хирагана: "))
            if area is not None:
                return area.description
    raise Failure("no glyph area with a hiragana glyph")


def learner_windows(s):
    """The rows dialog and "Итоги", opened by their keys of the context menu;
    in "Итоги", a kana's cell and the chart of the days."""
    s.keys("ctrl+l", expect=r".*Ряды для тренировки.*")
    s.keys("Tab", expect=r".*か き く け こ.*ка, ки, ку, кэ, ко.*")
    s.keys("Escape", expect=r"Дальше!.*")
    # "Итоги" opens on the hiragana table, whose second row is read with its
    # counts.
    s.keys("ctrl+i", expect=r".*Итоги.*")
    s.keys("Down", expect=r".*か ка: .*")
    # Past the katakana table and the weakest list, the chart of the days: its
    # caption, then today with this run's answers, and the day before by the left
    # arrow (the drill began today: no answers then).
    day = r"\d+ \w+: (?:ответов не было|\d+ ответ\w*, верно \d+)"
    since = s.orca.mark()
    s.keys("Tab", "Tab", "Tab", expect=r".*Ответы за 30 дней, с \d+ \w+ по \d+ \w+.*")
    s.orca.wait_said(since, r".*%s.*" % day)
    s.keys("Left", expect=r".*\d+ \w+: ответов не было.*")
    s.keys("Escape", expect=r"Дальше!.*")


def glyph_picks(s):
    """"Выбирать знак" with the reading first: after the reading, Orca is told the
    six glyphs to pick from, numbered 1 to 6; the key 1 picks the first, and the
    verdict names the right glyph by the number and the words it was offered
    with, and the pick when it was another."""
    folder = os.path.join(s.work, "siloma")
    with open(os.path.join(folder, "siloma.ini"), "w", encoding="ascii") as ini:
        ini.write("[Main]\nSelected=0\nShow=1\n[Practice]\nPickGlyph=1\n")
    since = s.orca.mark()
    s.app = s.start([s.siloma], "siloma-picks.log", cwd=folder)
    s.window = s.wait_window("Siloma")
    s.orca.wait_said(since, r"Хирагана\.?", 30)
    for n in range(1, 4):
        s.orca.wait_quiet(0.5)
        since = s.orca.mark()
        s.xdotool("key", "Return")
        offered = s.orca.wait_said(since, r"(?:.* )?Выберите знак: (.*?)\.?")
        choices = {}
        for part in offered.group(1).rstrip(".").split("; "):
            match = re.fullmatch(r"(\d): (хирагана [^\s.;,]+)", part)
            if not match:
                raise Failure("card %d: a choice said as '%s' in '%s'" % (n, part, offered.group(0)))
            choices[match.group(1)] = match.group(2)
        if sorted(choices) != ["1", "2", "3", "4", "5", "6"] or len(set(choices.values())) != 6:
            raise Failure("card %d: not six different glyphs numbered 1 to 6: '%s'" % (n, offered.group(0)))
        s.orca.wait_quiet(0.5)
        since = s.orca.mark()
        s.xdotool("key", "1")
        verdict = s.orca.wait_said(
            since, r"(?:.* )?(?:Верно: 1: (хирагана [^\s.;,]+)|Неверно: верный (\d): (хирагана [^\s.;,]+), ваш выбор 1: (хирагана [^\s.;,]+))\.?")
        if verdict.group(1) is not None:
            if verdict.group(1) != choices["1"]:
                raise Failure("card %d: '%s' for the first choice, offered as '%s'" % (n, verdict.group(0), choices["1"]))
        elif (verdict.group(2) == "1" or choices[verdict.group(2)] != verdict.group(3)
              or verdict.group(4) != choices["1"]):
            raise Failure("card %d: the verdict '%s' does not name the choices as offered: %s"
                          % (n, verdict.group(0), offered.group(0)))
        print("%-45s %s" % ("Glyph pick, card %d:" % n, verdict.group(0)))
    s.xdotool("key", "Escape")
    if s.app.wait(timeout=30) != 0:
        raise Failure("the program ended with code %d" % s.app.returncode)


def check_table_text():
    """The katakana picture's rows reach the screen reader as text."""
    import pyatspi

    picture = None
    apps = [app for app in pyatspi.Registry.getDesktop(0) if app is not None]
    for app in apps:
        if app.name.lower() == "siloma":
            picture = pyatspi.findDescendant(app, lambda o: o is not None and o.name == "Таблица знаков катаканы")
    if picture is None:
        raise Failure("the katakana table's picture is not exposed; applications: %s"
                      % [(app.name, [child.name for child in app]) for app in apps])
    lines = picture.description.split("\n")
    syllables = [cell for line in lines if ", " in line and ":" not in line for cell in line.split(", ")]
    expected = ["カ ка, キ ки, ク ку, ケ кэ, コ ко", "サ са, シ си, ス су, セ сэ, ソ со",
                "ダ да, ヂ ди/дзи, ヅ дзу, デ дэ, ド до", "ワ ва, ン н, ヲ о"]
    missing = [row for row in expected if row not in lines]
    if len(syllables) != 71 or missing:
        raise Failure("table text: %d syllables, missing rows %s:\n%s" % (len(syllables), missing,
                                                                         picture.description))
    print("%-45s %d syllables in %d lines" % ("Katakana table as text:", len(syllables), len(lines)))


def yoon(s):
    """The yōon, an addition: started again with their rows chosen (the き row of
    them, in hiragana, typed answers on), Orca names the card and says its
    reading; a typed answer is judged as the syllables' are."""
    folder = os.path.join(s.work, "siloma")
    with open(os.path.join(folder, "siloma.ini"), "w", encoding="ascii") as ini:
        ini.write("[Main]\nSelected=0\nShow=0\n[Practice]\nTypedAnswers=1\nRows=0\nYoonRows=1\n")
    since = s.orca.mark()
    s.app = s.start([s.siloma], "siloma-yoon.log", cwd=folder)
    s.window = s.wait_window("Siloma")
    s.orca.wait_said(since, r"Хирагана\.?", 30)
    # The reading box takes the answer: Orca names it as the focus moves there.
    s.keys("Return", expect=r"(?:.* )?Хирагана, символ\.?")
    syllable = glyph_description().split(": ", 1)[1]
    if syllable not in ("кя", "кю", "кё"):
        raise Failure("the glyph area describes a yōon of the き row as " + syllable)
    since = s.orca.mark()
    s.xdotool("type", "".join(LATIN_KEYS[c] for c in syllable))
    s.xdotool("key", "Return")
    right = s.orca.wait_said(since, r"(?:.* )?Верно: %s\.?" % re.escape(syllable))
    print("%-45s %s" % ("A yōon answered right:", right.group(0)))
    # With a yōon answered, "Итоги" has the yōon's tables after the seed's: Tab
    # goes from the hiragana and katakana tables to the hiragana yōon, whose
    # second line is read with its figures.
    s.keys("ctrl+i", expect=r".*Итоги.*")
    s.keys("Tab", "Tab", expect=r".*Сочетания хираганы.*")
    s.keys("Down", expect=r".*しゃ ся/ща: ещё не было ответов.*")
    s.keys("Escape")
    time.sleep(1)
    s.xdotool("key", "Escape")
    if s.app.wait(timeout=30) != 0:
        raise Failure("the program ended with code %d" % s.app.returncode)


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    for tool in TOOLS:
        if shutil.which(tool) is None:
            print("skipped: %s is not installed" % tool)
            return SKIP
    # Imported only once the private buses run: pyatspi connects when imported.
    if importlib.util.find_spec("pyatspi") is None:
        print("skipped: python3-pyatspi is not installed")
        return SKIP

    s = Session(*sys.argv[1:])
    try:
        s.start_x_and_buses()
        os.environ.update({k: s.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        s.start_orca()
        s.start_siloma()
        drill(s)
        help_window(s)
        table_window(s)
        learner_windows(s)
        practice(s)
        s.xdotool("key", "Escape")
        if s.app.wait(timeout=30) != 0:
            raise Failure("the program ended with code %d" % s.app.returncode)
        yoon(s)
        recall(s)
        glyph_picks(s)
        return 0
    except (Failure, subprocess.SubprocessError) as failure:
        print("FAIL:", failure, file=sys.stderr)
        for name in ("siloma.log", "siloma-yoon.log", "siloma-recall.log", "siloma-picks.log", "orca.log"):
            path = os.path.join(s.work, name)
            if os.path.exists(path) and os.path.getsize(path):
                print("---", name, file=sys.stderr)
                print(open(path, errors="replace").read()[-4000:], file=sys.stderr)
        spoken = s.orca.spoken(0) if hasattr(s, "orca") else []
        print("--- everything Orca said:", *spoken, sep="\n", file=sys.stderr)
        return 1
    finally:
        s.stop()
        if hasattr(s, "orca"):
            s.orca.close()
        shutil.rmtree(s.work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
