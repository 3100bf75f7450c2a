"""The error tone on the audio device, recorded by ALSA's own file plugin.

A private ALSA configuration (ALSA_CONFIG_PATH) makes the default device a
`file` device over `null`: every sample the program plays lands in a WAV file,
which is read back and cut into notes. The file plugin takes samples as fast as
they come, so the notes' lengths and their order are the program's own timing.
"""

import os
import shutil
import struct
import tempfile
import unittest

import harness
from harness import Session

RATE_TOLERANCE = 0.01   # half periods within 1%
LENGTH_TOLERANCE = 2.0  # note lengths within 2 ms
ERROR_TONE = [(10.0, 15.4), (1.0, 27.5)]  # (half period, length) in ms: 50 Hz, 500 Hz


def work_dir(test):
    """A temporary directory that goes away after `test`."""
    path = tempfile.mkdtemp(prefix="tw-sound-")
    test.addCleanup(shutil.rmtree, path, True)
    return path


def file_device_config(directory, wav):
    path = os.path.join(directory, "asound.conf")
    with open(path, "w") as f:
        f.write('pcm.!default {\n'
                '    type file\n'
                '    slave.pcm "null"\n'
                f'    file "{wav}"\n'
                '    format "wav"\n'
                '}\n'
                'pcm.null {\n'
                '    type null\n'
                '}\n')
    return path


def read_wav(path):
    """(sample rate, mono 16-bit samples). The data run to the end of the file:
    the plugin writes the final lengths into the header only when it closes."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV file"
    fmt = data.index(b"fmt ") + 8
    _, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", data, fmt)
    assert (channels, bits) == (1, 16), f"{channels} channels of {bits} bits"
    start = data.index(b"data") + 8
    body = data[start:start + (len(data) - start) // 2 * 2]
    return rate, struct.unpack(f"<{len(body) // 2}h", body)


def half_waves(samples):
    """The sound as runs of one sign: [(sign, length)], sign 0 for silence."""
    runs = []
    for s in samples:
        sign = (s > 0) - (s < 0)
        if runs and runs[-1][0] == sign:
            runs[-1][1] += 1
        else:
            runs.append([sign, 1])
    return runs


def notes(samples, rate):
    """[(half period ms, length ms)] of each note. A note starts on a high half
    wave; the half waves after it are as long, except a shorter last one that
    the note's end cuts off. Silence ends a note too."""
    found = []
    note = None
    for sign, n in half_waves(samples):
        if sign == 0:
            note = None
        elif note is not None and not note["cut"] and n <= note["half"] + 2:
            note["halves"].append(n)
            note["cut"] = n < note["half"] - 2
        else:
            assert sign > 0, f"a note starts on its low half: {half_waves(samples)}"
            note = {"half": n, "halves": [n], "cut": False}
            found.append(note)
    result = []
    for note in found:
        whole = note["halves"][:-1] if note["cut"] else note["halves"]
        result.append((1000.0 * sum(whole) / len(whole) / rate,
                       1000.0 * sum(note["halves"]) / rate))
    return result


class ErrorToneOnTheDevice(unittest.TestCase):
    def setUp(self):
        self.dir = work_dir(self)
        self.wav = os.path.join(self.dir, "out.wav")
        self.env = {"ALSA_CONFIG_PATH": file_device_config(self.dir, self.wav)}

    def played(self, *keys, args=("--sound", "device"), env=None):
        """Notes recorded while the main menu gets `keys` and Q ends the
        program; also the bells it rang."""
        return self.recorded(lambda s: s.send_hex(b"".join(harness.KEYS[k] for k in keys)),
                             args, env)

    def recorded(self, at_main_menu, args=("--sound", "device"), env=None):
        with Session(args=list(args), env={**self.env, **(env or {})}) as s:
            s.wait_for_text("press any key")
            s.send("x")
            s.wait_for_text("Main Menu:")
            at_main_menu(s)
            s.send("q")
            s.wait_for_text("Press any key to continue...")
            s.send("x")
            self.assertEqual(s.wait_exit(), 0)
            bells = s.bell_count()
        if not os.path.exists(self.wav):
            return [], bells
        rate, samples = read_wav(self.wav)
        return notes(samples, rate), bells

    def assertNotes(self, got, expected):
        self.assertEqual(len(got), len(expected), got)
        for i, ((half, length), (want_half, want_length)) in enumerate(zip(got, expected)):
            self.assertAlmostEqual(half, want_half, delta=want_half * RATE_TOLERANCE,
                                   msg=f"half period of note {i + 1} in {got}")
            self.assertAlmostEqual(length, want_length, delta=LENGTH_TOLERANCE,
                                   msg=f"length of note {i + 1} in {got}")

    def test_an_arrow_at_the_main_menu_plays_50_then_500_hz(self):
        got, bells = self.played("Up")
        self.assertNotes(got, ERROR_TONE)
        self.assertEqual(bells, 0)

    def test_two_error_tones_in_quick_succession_play_four_whole_notes_in_order(self):
        got, _ = self.played("Up", "Down")
        self.assertNotes(got, ERROR_TONE * 2)

    def test_keys_a_line_entry_refuses_at_once_give_one_short_beep(self):
        def refuse_three_keys(s):
            s.send("e")
            s.wait_for_text("Edit Menu")
            s.send("p")
            s.wait_for_text("Type Path:? ")
            s.send_hex(harness.KEYS["Up"] * 3)
            s.send("c:\\ondix\r")
            s.wait_for(lambda scr: not scr.contains("Type Path:"), what="the edit menu again")
            s.send("r")
            s.wait_for_text("Main Menu:")

        got, bells = self.recorded(refuse_three_keys)
        self.assertNotes(got, [(1000 / 800 / 2, 100.0)])  # 800 Hz for a tenth of a second
        self.assertEqual(bells, 0)

    def test_auto_plays_on_the_device_but_over_a_remote_login_rings_the_bell(self):
        cases = [("", ERROR_TONE, 0), ("192.0.2.1 50000 192.0.2.2 22", [], 1)]
        for ssh, want_notes, want_bells in cases:
            with self.subTest(SSH_CONNECTION=ssh):
                if os.path.exists(self.wav):
                    os.remove(self.wav)
                got, bells = self.played("Up", args=(), env={"SSH_CONNECTION": ssh})
                self.assertNotes(got, want_notes)
                self.assertEqual(bells, want_bells)


def shim_env(work, wav, setting):
    """The environment for a run whose ALSA writes go through the shim, with
    `setting` (one of its TW_ALSA_WRITE_* switches) on."""
    return {"ALSA_CONFIG_PATH": file_device_config(work, wav),
            "LD_PRELOAD": os.environ["TW_ALSA_SHIM"], setting: "1",
            # a sanitized build wants its runtime loaded first otherwise
            "ASAN_OPTIONS": "verify_asan_link_order=0"}


@unittest.skipUnless(os.environ.get("TW_ALSA_SHIM"), "TW_ALSA_SHIM names the write shim")
class DeviceFailsLater(unittest.TestCase):
    """The device opens, then every write fails, as when a USB card is pulled."""

    def test_error_tones_fall_back_to_the_bell_without_a_message(self):
        work = work_dir(self)
        wav = os.path.join(work, "out.wav")
        env = shim_env(work, wav, "TW_ALSA_WRITE_FAIL")
        with Session(args=["--sound", "device"], env=env) as s:
            s.wait_for_text("press any key")
            s.send("x")
            s.wait_for_text("Main Menu:")
            menu = s.wait_settled()  # the whole menu, not the first rows drawn
            # The first tone finds the device gone; from then on each error
            # tone rings the bell.
            for _ in range(50):
                s.send_keys("Up")
                try:
                    s.wait_for_bells(1, timeout=0.2)
                    break
                except AssertionError:
                    pass
            s.wait_for_bells(1)
            rung = s.bell_count()
            s.send_keys("Down")
            s.wait_for_bells(rung + 1)
            self.assertTrue(s.wait_settled().same_cells(menu), s.screen().dump())
            s.send("q")
            s.wait_for_text("Press any key to continue...")
            s.send("x")
            self.assertEqual(s.wait_exit(), 0)
        _, samples = read_wav(wav) if os.path.exists(wav) else (0, ())
        self.assertFalse(any(samples))

    def test_a_device_that_stops_taking_samples_holds_up_neither_keys_nor_the_end(self):
        work = work_dir(self)
        env = shim_env(work, os.path.join(work, "out.wav"), "TW_ALSA_WRITE_HANG")
        with Session(args=["--sound", "device"], env=env) as s:
            s.wait_for_text("press any key")
            s.send("x")
            s.wait_for_text("Main Menu:")
            s.send_keys("Up", "Down")  # the first write never returns
            s.send("e")
            s.wait_for_text("Edit Menu")
            s.send("r")
            s.wait_for_text("Main Menu:")
            s.send("q")
            s.wait_for_text("Press any key to continue...")
            s.send("x")
            self.assertEqual(s.wait_exit(), 0)


@unittest.skipUnless(os.environ.get("TW_ALSA_SHIM"), "TW_ALSA_SHIM names the write shim")
class SlowDevice(unittest.TestCase):
    """Each write takes as long as its samples play, as on a sound card whose
    buffer is full."""

    def test_an_error_tone_right_before_the_end_is_played_whole(self):
        work = work_dir(self)
        wav = os.path.join(work, "out.wav")
        env = shim_env(work, wav, "TW_ALSA_WRITE_PACE")
        with Session(args=["--sound", "device"], env=env) as s:
            s.wait_for_text("press any key")
            s.send("x")
            s.wait_for_text("Main Menu:")
            # The program ends while the first note still plays.
            s.send_hex(harness.KEYS["Up"] + b"qx")
            self.assertEqual(s.wait_exit(), 0)
        rate, samples = read_wav(wav)
        ErrorToneOnTheDevice.assertNotes(self, notes(samples, rate), ERROR_TONE)


class NoDevice(unittest.TestCase):
    """A card that is not there: ALSA has something to say about it, which
    must not reach the terminal."""

    def setUp(self):
        self.dir = work_dir(self)
        config = os.path.join(self.dir, "asound.conf")
        with open(config, "w") as f:
            f.write('pcm.!default { type hw card "NoSuchCard" }\n')
        self.env = {"ALSA_CONFIG_PATH": config}

    def test_device_asked_for_says_so_and_exits_2(self):
        with Session(args=["--sound", "device"], env=self.env) as s:
            self.assertEqual(s.wait_exit(), 2)
            scr = s.wait_settled()
            self.assertTrue(scr.contains("audio device"), scr.dump())
            self.assertFalse(scr.contains("ALSA"), scr.dump())

    def test_auto_falls_back_to_the_bell_silently(self):
        with Session(args=["--sound", "auto"], env=self.env) as s:
            s.wait_for_text("press any key")
            s.send("x")
            s.wait_for_text("Main Menu:")
            s.send_keys("Up")
            s.wait_for_bells(1)
            self.assertFalse(s.wait_settled().contains("ALSA"))


if __name__ == "__main__":
    harness.main()
