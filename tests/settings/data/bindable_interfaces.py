#!/usr/bin/env python3
"""Prints the network interfaces media can be bound to, as the settings
dialog lists them: one line "<index>\t<name><suffix>" per interface that is
up and running, has an address, and is no loopback, point-to-point or PPP
link. Read from `ip -j addr show`; "running" is the kernel's IFF_RUNNING,
which ip shows as the operational state UP or UNKNOWN."""
import json
import os
import subprocess

SUFFIXES = {
    "none": " , Virtual", "tunnel": " , Virtual", "tunnel6": " , Virtual", "void": " , Virtual",
    "ether": " , LAN",
    "ieee802.11": " , WIFI", "ieee802.11/prism": " , WIFI", "ieee802.11/radiotap": " , WIFI",
    "ieee1394": " , FireWire",
}

links = json.loads(subprocess.run(["ip", "-j", "addr", "show"], check=True,
                                  capture_output=True, text=True).stdout)
for link in links:
    flags = link.get("flags", [])
    kind = link.get("link_type", "")
    if ("UP" not in flags or link.get("operstate") not in ("UP", "UNKNOWN")
            or "LOOPBACK" in flags or "POINTOPOINT" in flags or kind == "ppp"
            or not link.get("addr_info")):
        continue
    suffix = SUFFIXES.get(kind, "")
    if kind == "ether" and os.path.exists("/sys/class/net/%s/wireless" % link["ifname"]):
        suffix = " , WIFI"
    print("%d\t%s%s" % (link["ifindex"], link["ifname"], suffix))
