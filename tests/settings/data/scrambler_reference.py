#!/usr/bin/env python3
"""Reference for the stored-credential scrambler, written apart from the
program's code from the description of the stored form: each plain character
(code 0..255, anything above counts as 0) becomes the three-digit decimal
form of code XOR k, k a character of the key: the Base64 text of the
computer's 16-byte identifier, read from position (length mod 24 + index)
mod 24. Prints one JSON object per line: the cases the scrambler tests hold
the program to. Run: python3 scrambler_reference.py > scrambler_table.jsonl
"""
import base64
import json

ZERO_ID = bytes(16)
# A machine id as systemd writes it (32 hex digits), its bytes the key source.
MACHINE_ID = bytes.fromhex("5f4dcc3b5aa765d61d8327deb882cf99")


def key_text(host_id):
    return base64.b64encode(host_id).decode("ascii")


def encrypt(plain, host_id):
    key = key_text(host_id)
    offset = len(plain) % 24
    out = []
    for j, ch in enumerate(plain):
        code = ord(ch)
        if code > 255:
            code = 0
        out.append("%03d" % (code ^ ord(key[(offset + j) % 24])))
    return "".join(out)


def decrypt(scrambled, host_id):
    key = key_text(host_id)
    triples = len(scrambled) // 3
    offset = triples % 24
    out = []
    for g in range(triples):
        digits = scrambled[3 * g:3 * g + 3]
        if not all(c in "0123456789" for c in digits):
            return ""
        out.append(chr(int(digits) ^ ord(key[(offset + g) % 24])))
    return "".join(out)


def decrypt_csv(entry, host_id):
    fields = entry.split(",")
    if len(fields) < 5:
        return ",,,,"
    return ",".join(fields[:3] + [decrypt(fields[3], host_id), decrypt(fields[4], host_id)])


def row(**fields):
    fields["key"] = base64.b64encode(fields.pop("host_id")).decode("ascii")
    print(json.dumps(fields, ensure_ascii=True, sort_keys=True))


def encrypt_row(text, host_id, why):
    row(op="encrypt", host_id=host_id, input=text, output=encrypt(text, host_id), why=why)


def decrypt_row(text, host_id, why):
    row(op="decrypt", host_id=host_id, input=text, output=decrypt(text, host_id), why=why)


latin1 = "".join(chr(c) for c in range(256))
for host_id in (ZERO_ID, MACHINE_ID):
    encrypt_row("a", host_id, "one character")
    encrypt_row("", host_id, "the empty text")
    encrypt_row("s3cret Passw0rd", host_id, "a password")
    encrypt_row(latin1, host_id, "every Latin-1 character")
    decrypt_row(encrypt(latin1, host_id), host_id, "every Latin-1 character back")
    encrypt_row("\u0100\u20ac", host_id, "beyond Latin-1 counts as U+0000")
    encrypt_row("\u0000\u0000", host_id, "two U+0000, as the row above")
    decrypt_row(encrypt("\u0100", host_id), host_id, "U+0100 comes back as U+0000")
    for text, why in (("", "the empty text"), ("1", "one character"), ("12", "two characters"),
                      ("1234567", "seven characters: the last ignored"),
                      ("123456x", "seven characters: a letter after the triples ignored"),
                      ("032032a32", "a letter in the last triple empties all"),
                      ("999", "three nines: beyond Latin-1"),
                      ("-12", "a sign is no digit")):
        decrypt_row(text, host_id, why)
    # The key position moves with the length: texts whose lengths differ by
    # 24 start alike, other lengths do not.
    encrypt_row("x", host_id, "length 1")
    encrypt_row("xy", host_id, "length 2")
    encrypt_row("x" + "y" * 24, host_id, "length 25")
    scrambled_user = encrypt("reporter", host_id)
    scrambled_pw = encrypt("pa55", host_id)
    for entry, why in (("name,ftp.example.org", "two fields"),
                       ("name,ftp.example.org,/in," + scrambled_user + "," + scrambled_pw,
                        "five fields"),
                       ("name,ftp.example.org,/in," + scrambled_user + "," + scrambled_pw + ",sixth",
                        "six fields: the sixth dropped"),
                       ("new,,,,", "a new entry")):
        row(op="decryptCSV", host_id=host_id, input=entry, output=decrypt_csv(entry, host_id),
            why=why)

# The credential queries of the settings dialog.
PB_URL = "https://books.example.org/studio.csv"
for url, gets in (("", True), (PB_URL, True), ("https://books.example.org/other.csv", False),
                  (PB_URL.upper(), False)):
    row(op="phonebookQuery", host_id=ZERO_ID, pbURL=PB_URL, pbUser="booker", pbPassword="b00k",
        url=url, outUser="booker" if gets else "before", outPassword="b00k" if gets else "before",
        why="the configured address or none" if gets else "another address")
for host_id in (ZERO_ID, MACHINE_ID):
    for user, pw in (("", encrypt("upl0ad", host_id)), (encrypt("field", host_id), ""),
                     ("", ""), (encrypt("field", host_id), encrypt("upl0ad", host_id))):
        row(op="ftpQuery", host_id=host_id, defaultUser="ftpuser", defaultPassword="ftppass",
            user=user, password=pw,
            outUser=decrypt(user, host_id) if user else "ftpuser",
            outPassword=decrypt(pw, host_id) if pw else "ftppass",
            why="an empty field takes the default server's")
