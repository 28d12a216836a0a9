#!/usr/bin/env python3
"""Draws the program's images as SVG files into this folder.

Every state of a button has its own colour, so the states tell apart at a
glance: off is grey, trying is amber, on is green (red for the microphone on
air and for recording), stop is blue. Run it again after changing a drawing
and commit the SVG files with it: `python3 resources/images/draw_images.py`.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

GREY = "#6f747c"
DARK = "#2b2e33"
AMBER = "#f0a020"
GREEN = "#31c152"
RED = "#e3342f"
BLUE = "#3d7eff"
WHITE = "#ffffff"


def svg(name, width, height, body):
    text = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n{body}</svg>\n'
    )
    with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as out:
        out.write(text)


def gradient(gid, top, bottom):
    return (
        f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
        "</linearGradient></defs>\n"
    )


def round_button(size, ring, face, symbol):
    """A round button: ring colour for the state, dark face, symbol on top."""
    c = size / 2
    return (
        gradient("face", "#4a4f57", face)
        + f'<circle cx="{c}" cy="{c}" r="{c - 1}" fill="{ring}"/>\n'
        + f'<circle cx="{c}" cy="{c}" r="{c - size * 0.09}" fill="url(#face)"/>\n'
        + symbol
    )


def mic_symbol(size, colour):
    s = size / 77
    return (
        f'<g transform="scale({s})" fill="none" stroke="{colour}" stroke-width="4" '
        'stroke-linecap="round">'
        f'<rect x="31" y="16" width="15" height="28" rx="7.5" fill="{colour}"/>'
        '<path d="M24 36 q0 16 14.5 16 q14.5 0 14.5 -16"/>'
        '<line x1="38.5" y1="52" x2="38.5" y2="61"/><line x1="29" y1="61" x2="48" y2="61"/>'
        "</g>\n"
    )


def plug_symbol(size, colour):
    s = size / 52
    return (
        f'<g transform="scale({s})" fill="none" stroke="{colour}" stroke-width="3.5" '
        'stroke-linecap="round">'
        '<path d="M14 26 h6 m12 0 h6"/>'
        f'<rect x="20" y="19" width="6" height="14" rx="2" fill="{colour}"/>'
        f'<rect x="28" y="19" width="6" height="14" rx="2" fill="{colour}"/>'
        "</g>\n"
    )


def pushbutton(name, top, bottom, edge):
    svg(
        name,
        60,
        30,
        gradient("g", top, bottom)
        + f'<rect x="0.5" y="0.5" width="59" height="29" rx="6" fill="url(#g)" '
        f'stroke="{edge}"/>\n',
    )


def draw_pushbuttons():
    pushbutton("pushbuttonon", "#5b6573", "#39414c", "#8893a3")
    pushbutton("pushbuttonoff", "#3a3d42", "#2c2e32", "#4a4d52")
    pushbutton("pushbuttonsel", "#3f86ff", "#1f57c4", "#9cc0ff")
    pushbutton("pushbuttonselh", "#f2b14a", "#c77d10", "#ffe0a8")


def draw_logos():
    # The product logo: a microphone in a ring with radio waves.
    svg(
        "ButtonAbout",
        150,
        200,
        gradient("bg", "#3a3f47", "#17191c")
        + '<rect x="2" y="2" width="146" height="196" rx="18" fill="url(#bg)" '
        'stroke="#8893a3" stroke-width="2"/>\n'
        '<circle cx="75" cy="85" r="46" fill="none" stroke="#e3342f" stroke-width="8"/>\n'
        '<g fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round">'
        '<path d="M40 150 q35 20 70 0"/><path d="M52 165 q23 12 46 0"/></g>\n'
        + '<g transform="translate(36.5 46)">' + mic_symbol(77, WHITE) + "</g>\n",
    )
    svg(
        "WindowsIcon",
        64,
        64,
        '<rect x="1" y="1" width="62" height="62" rx="12" fill="#202020"/>\n'
        '<circle cx="32" cy="32" r="24" fill="none" stroke="#e3342f" stroke-width="5"/>\n'
        + '<g transform="translate(12.5 12.5) scale(0.5)">'
        + mic_symbol(77, WHITE)
        + "</g>\n",
    )
    # The maker's mark: three overlapping discs.
    svg(
        "LogoWXB",
        126,
        57,
        '<rect x="1" y="1" width="124" height="55" rx="8" fill="none" stroke="#cfd6e0" '
        'stroke-width="2"/>\n'
        '<circle cx="40" cy="28.5" r="16" fill="#3d7eff" fill-opacity="0.85"/>\n'
        '<circle cx="63" cy="28.5" r="16" fill="#31c152" fill-opacity="0.85"/>\n'
        '<circle cx="86" cy="28.5" r="16" fill="#e3342f" fill-opacity="0.85"/>\n',
    )
    svg(
        "About",
        600,
        600,
        gradient("bg", "#2f343b", "#0f1012")
        + '<rect width="600" height="600" fill="url(#bg)"/>\n'
        '<rect x="8" y="8" width="584" height="584" rx="20" fill="none" stroke="#5b6573" '
        'stroke-width="2"/>\n'
        '<path d="M0 470 C150 420 450 520 600 460 L600 600 L0 600 Z" fill="#1b1d21"/>\n'
        '<line x1="240" y1="90" x2="560" y2="90" stroke="#e3342f" stroke-width="3"/>\n',
    )


def draw_live_view_backgrounds():
    svg(
        "BackGround",
        320,
        460,
        gradient("bg", "#3b4048", "#1a1c20")
        + '<rect width="320" height="460" fill="url(#bg)"/>\n'
        '<rect x="0" y="155" width="320" height="2" fill="#111214"/>\n'
        '<rect x="0" y="238" width="320" height="1" fill="#4a4f57"/>\n',
    )
    svg(
        "Display",
        320,
        155,
        gradient("lcd", "#c9d8c2", "#9fb396")
        + '<rect x="6" y="6" width="308" height="143" rx="10" fill="url(#lcd)" '
        'stroke="#111214" stroke-width="3"/>\n',
    )


def draw_sliders():
    svg(
        "SliderGroove",
        12,
        200,
        '<rect x="3" y="0" width="6" height="200" rx="3" fill="#111214" stroke="#5b6573"/>\n',
    )
    knob = (
        gradient("k", "{top}", "{bottom}")
        + '<rect x="1" y="1" width="30" height="48" rx="6" fill="url(#k)" stroke="#111214"/>\n'
        '<line x1="5" y1="25" x2="27" y2="25" stroke="{mark}" stroke-width="3"/>\n'
    )
    svg("SliderKnob", 32, 50, knob.format(top="#e6e9ee", bottom="#9aa1ab", mark="#202020"))
    svg(
        "SliderKnobLock",
        32,
        50,
        knob.format(top="#7a7f87", bottom="#4a4f57", mark="#f0a020")
        + '<rect x="11" y="9" width="10" height="8" rx="1" fill="#f0a020"/>'
        '<path d="M13 9 v-3 a3 3 0 0 1 6 0 v3" fill="none" stroke="#f0a020" stroke-width="2"/>\n',
    )
    # Value labels: a bubble above the handle points down, one below points up.
    bubble = '<rect x="1" y="{y}" width="78" height="34" rx="8" fill="#f4f4f4" stroke="#202020"/>\n'
    svg(
        "sliderValueUp",
        80,
        45,
        bubble.format(y=1) + '<path d="M32 35 L40 44 L48 35 Z" fill="#f4f4f4" stroke="#202020"/>\n',
    )
    svg(
        "sliderValueDown",
        80,
        45,
        bubble.format(y=10) + '<path d="M32 10 L40 1 L48 10 Z" fill="#f4f4f4" stroke="#202020"/>\n',
    )


def draw_small_buttons():
    phones = (
        '<g fill="none" stroke="{c}" stroke-width="2.5" stroke-linecap="round">'
        '<path d="M7 19 v-5 a8 8 0 0 1 16 0 v5"/></g>'
        '<rect x="4" y="17" width="6" height="8" rx="2" fill="{c}"/>'
        '<rect x="20" y="17" width="6" height="8" rx="2" fill="{c}"/>\n'
    )
    svg("HeadPhoneOn", 30, 28, phones.format(c=GREEN))
    svg(
        "HeadPhoneOff",
        30,
        28,
        phones.format(c=GREY)
        + '<line x1="4" y1="4" x2="26" y2="26" stroke="#e3342f" stroke-width="2.5"/>\n',
    )
    cue = (
        '<rect x="1" y="1" width="48" height="26" rx="6" fill="{face}" stroke="{edge}" '
        'stroke-width="2"/>\n'
        '<text x="25" y="19" font-family="sans-serif" font-size="13" font-weight="bold" '
        'text-anchor="middle" fill="{text}">CUE</text>\n'
    )
    mute = '<line x1="6" y1="23" x2="44" y2="5" stroke="#e3342f" stroke-width="3"/>\n'
    svg("CueOn", 50, 28, cue.format(face="#1f5f2e", edge=GREEN, text=WHITE))
    svg("CueOff", 50, 28, cue.format(face=DARK, edge=GREY, text=GREY))
    svg("CueOnMute", 50, 28, cue.format(face="#1f5f2e", edge=GREEN, text=WHITE) + mute)
    svg("CueOffMute", 50, 28, cue.format(face=DARK, edge=GREY, text=GREY) + mute)
    # The button writes "Talk Back" over it: no text in the picture.
    talk = (
        '<rect x="1" y="1" width="65" height="39" rx="19" fill="{face}" stroke="{edge}" '
        'stroke-width="2"/>\n'
    )
    svg("TalkBackOn", 67, 41, talk.format(face="#f2b14a", edge=AMBER))
    svg("TalkBackOff", 67, 41, talk.format(face="#9aa1ab", edge=GREY))


def draw_leds():
    for name, colour in (("LEDGray", GREY), ("LEDGreen", GREEN), ("LEDRed", RED), ("LEDAmber", AMBER)):
        svg(
            name,
            10,
            10,
            f'<circle cx="5" cy="5" r="4.5" fill="{colour}" stroke="#111214" stroke-width="0.8"/>\n'
            '<circle cx="3.8" cy="3.6" r="1.3" fill="#ffffff" fill-opacity="0.6"/>\n',
        )


def draw_display_symbols():
    on, off = "#1b2a18", "#8aa082"
    antenna = (
        '<g fill="none" stroke="{c}" stroke-width="1.8" stroke-linecap="round">'
        '<line x1="11" y1="8" x2="11" y2="17"/>{waves}</g>'
        '<circle cx="11" cy="7" r="2" fill="{c}"/>\n'
    )
    waves = '<path d="M6 3 q-3 4 0 8"/><path d="M16 3 q3 4 0 8"/><path d="M3 1 q-5 6 0 12"/><path d="M19 1 q5 6 0 12"/>'
    svg("DisplayAntennaFull", 22, 18, antenna.format(c=on, waves=waves))
    svg("DisplayAntennaOff", 22, 18, antenna.format(c=off, waves=""))
    svg("DisplayRecord", 22, 18, f'<circle cx="11" cy="9" r="6.5" fill="{RED}"/>\n')
    svg("DisplayRecordOff", 22, 18, f'<circle cx="11" cy="9" r="6" fill="none" stroke="{off}" stroke-width="1.5"/>\n')
    svg("DisplayPlay", 22, 18, f'<path d="M6 3 L18 9 L6 15 Z" fill="{on}"/>\n')
    svg("DisplayPlayOff", 22, 18, f'<path d="M6 3 L18 9 L6 15 Z" fill="none" stroke="{off}" stroke-width="1.5"/>\n')
    lines = '<g stroke="{c}" stroke-width="1.6"><line x1="13" y1="4" x2="21" y2="4"/><line x1="13" y1="9" x2="21" y2="9"/><line x1="13" y1="14" x2="21" y2="14"/></g>'
    svg("DisplayPlaylist", 22, 18, f'<path d="M1 3 L11 9 L1 15 Z" fill="{on}"/>' + lines.format(c=on) + "\n")
    svg(
        "DisplayPlaylistOff",
        22,
        18,
        f'<path d="M1 3 L11 9 L1 15 Z" fill="none" stroke="{off}" stroke-width="1.5"/>'
        + lines.format(c=off)
        + "\n",
    )


def draw_main_buttons():
    states = {"Off": (GREY, GREY), "Trying": (AMBER, AMBER)}
    for state, (ring, symbol) in list(states.items()) + [("On", (RED, WHITE))]:
        svg("MicButton" + state, 77, 77, round_button(77, ring, "#202226", mic_symbol(77, symbol)))
    for state, (ring, symbol) in list(states.items()) + [("On", (GREEN, WHITE))]:
        svg("ConnectButton" + state, 52, 52, round_button(52, ring, "#202226", plug_symbol(52, symbol)))
    dot = '<circle cx="26" cy="26" r="10" fill="{c}"/>\n'
    svg("RecordButtonOff", 52, 52, round_button(52, GREY, "#202226", dot.format(c="#7a3230")))
    svg("RecordButtonTrying", 52, 52, round_button(52, AMBER, "#202226", dot.format(c=AMBER)))
    svg("RecordButtonOn", 52, 52, round_button(52, RED, "#202226", dot.format(c=RED)))
    play = '<path d="M31 23 L58 38.5 L31 54 Z" fill="{c}"/>\n'
    stop = '<rect x="27" y="27" width="23" height="23" rx="3" fill="{c}"/>\n'
    svg("PlayButtonOff", 77, 77, round_button(77, GREY, "#202226", play.format(c=GREY)))
    svg("PlayButtonTrying", 77, 77, round_button(77, AMBER, "#202226", play.format(c=AMBER)))
    svg("PlayButtonStop", 77, 77, round_button(77, BLUE, "#202226", stop.format(c=WHITE)))
    svg("PlayButtonStopTrying", 77, 77, round_button(77, AMBER, "#202226", stop.format(c=AMBER)))


def draw_presence():
    dot = '<circle cx="12" cy="12" r="10" fill="{c}" stroke="#111214" stroke-width="1.5"/>\n'
    svg("PresenceAvailable", 24, 24, dot.format(c=GREEN) + '<path d="M7 12 l3.5 3.5 l6.5 -7" fill="none" stroke="#ffffff" stroke-width="2.2"/>\n')
    svg("PresenceBusy", 24, 24, dot.format(c=RED) + '<line x1="7" y1="12" x2="17" y2="12" stroke="#ffffff" stroke-width="2.6"/>\n')
    svg("PresenceAway", 24, 24, dot.format(c=AMBER) + '<path d="M12 6 v6 h4" fill="none" stroke="#ffffff" stroke-width="2.2"/>\n')
    svg(
        "PresenceOnthephone",
        24,
        24,
        dot.format(c=BLUE)
        + '<path d="M8 7 q-1 6 5 10 l2 -2 l-2 -2 l-1 1 q-2 -2 -2 -4 l1 -1 l-2 -2 Z" fill="#ffffff"/>\n',
    )
    svg("PresenceOffline", 24, 24, dot.format(c=GREY) + '<circle cx="12" cy="12" r="4" fill="none" stroke="#ffffff" stroke-width="2"/>\n')


def draw_marks():
    """The mark of chosen rows in lists: a green tick in a 24 x 24 square."""
    svg(
        "Selected",
        24,
        24,
        f'<path d="M5 12.5 l4.5 4.5 l9.5 -10" fill="none" stroke="{GREEN}" stroke-width="3" '
        'stroke-linecap="round" stroke-linejoin="round"/>\n',
    )


def draw_station_list():
    """The station chooser's pictures: book kinds, the secured station, the
    trash and search buttons and the branch marks of the list."""

    def book(cover, mark):
        return (
            f'<rect x="4" y="2" width="17" height="20" rx="2" fill="{cover}" stroke="#111214" stroke-width="1"/>\n'
            '<rect x="3" y="5" width="3" height="2" rx="1" fill="#d9dde3"/>'
            '<rect x="3" y="11" width="3" height="2" rx="1" fill="#d9dde3"/>'
            '<rect x="3" y="17" width="3" height="2" rx="1" fill="#d9dde3"/>\n' + mark
        )

    person = '<circle cx="13.5" cy="9" r="3" fill="#ffffff"/><path d="M8 18 q5.5 -8 11 0 Z" fill="#ffffff"/>\n'
    svg("AddressBook", 24, 24, book(BLUE, person))
    home = '<path d="M8.5 13 L13.5 8 L18.5 13 V18 H8.5 Z" fill="#ffffff"/>\n'
    svg("Generic", 24, 24, book(GREEN, home))
    svg(
        "URI",
        24,
        24,
        f'<circle cx="12" cy="12" r="10" fill="{AMBER}" stroke="#111214" stroke-width="1"/>\n'
        '<g fill="none" stroke="#ffffff" stroke-width="1.6">'
        '<ellipse cx="12" cy="12" rx="4.5" ry="10"/><line x1="2" y1="12" x2="22" y2="12"/>'
        '<path d="M4 7 h16 M4 17 h16"/></g>\n',
    )
    svg(
        "PinCoded",
        24,
        24,
        '<path d="M7.5 11 V8 a4.5 4.5 0 0 1 9 0 V11" fill="none" stroke="#2b2e33" stroke-width="2.4"/>\n'
        f'<rect x="5" y="11" width="14" height="11" rx="2" fill="{RED}" stroke="#111214" stroke-width="1"/>\n'
        '<circle cx="12" cy="15.5" r="1.8" fill="#ffffff"/><rect x="11.2" y="16" width="1.6" height="3.5" fill="#ffffff"/>\n',
    )
    svg(
        "Trash",
        20,
        20,
        '<g fill="none" stroke="#e8eaed" stroke-width="1.6" stroke-linecap="round">'
        '<line x1="3" y1="5" x2="17" y2="5"/><path d="M8 5 V3 h4 V5"/>'
        '<path d="M5 5 L6 18 H14 L15 5"/><line x1="8.5" y1="8" x2="8.5" y2="15"/>'
        '<line x1="11.5" y1="8" x2="11.5" y2="15"/></g>\n',
    )
    svg(
        "search",
        20,
        20,
        f'<g fill="none" stroke="{GREY}" stroke-width="2" stroke-linecap="round">'
        '<circle cx="8" cy="8" r="5.5"/><line x1="12" y1="12" x2="18" y2="18"/></g>\n',
    )
    svg("branchClosed", 12, 12, f'<path d="M4 2 L9 6 L4 10 Z" fill="{DARK}"/>\n')
    svg("branchOpen", 12, 12, f'<path d="M2 4 L10 4 L6 9 Z" fill="{DARK}"/>\n')


if __name__ == "__main__":
    draw_pushbuttons()
    draw_logos()
    draw_live_view_backgrounds()
    draw_sliders()
    draw_small_buttons()
    draw_leds()
    draw_display_symbols()
    draw_main_buttons()
    draw_presence()
    draw_marks()
    draw_station_list()
