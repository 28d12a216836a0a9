<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>addstation</name>
    <message>
        <source>Edit station</source>
        <translation>Station bearbeiten</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the protocol to use.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;Send the same stream on all available active network-interfaces. So when you have a 3G dongle and a WIFI connection, Orvi will send 2 streams. This way, if 1 connection breaks up, the studio will still receive the other. In addition to this, Orvi will send also streams via IPV4 &lt;span style=&quot; text-decoration: underline;&quot;&gt;and&lt;/span&gt; PV6 if the network-interface and the studio support it.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP is an EBU standard that is basically the same as SIP. You can use N/ACIP in combination with formats like G711, G722 to connect to standard VOIP equipment. Or use other codecs like AAC-HE or MP2 to connect to other N/ACIP compliant codecs.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for a Shoutcast internet radio station you operate.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for an Icecast internet radio station you operate.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Das zu verwendende Protokoll wählen.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;einen symmetrischen RTP-Stream mit integrierter Signalisierung senden und empfangen.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;einen symmetrischen RTP-Stream mit integrierter Signalisierung senden und empfangen.&lt;/p&gt;&lt;p&gt;Denselben Stream über alle verfügbaren aktiven Netzwerkschnittstellen senden. Mit einem 3G-Stick und einer WLAN-Verbindung sendet Orvi also 2 Streams. Bricht 1 Verbindung ab, empfängt das Studio weiterhin die andere. Außerdem sendet Orvi Streams über IPV4 &lt;span style=" text-decoration: underline;"&gt;und&lt;/span&gt; IPV6, wenn die Netzwerkschnittstelle und das Studio es unterstützen.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP ist ein EBU-Standard, der im Grunde SIP entspricht. Mit Formaten wie G711 und G722 verbinden Sie sich über N/ACIP mit üblichen VOIP-Geräten, mit anderen Codecs wie AAC-HE oder MP2 mit anderen N/ACIP-kompatiblen Codecs.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi kann Quelle für einen von Ihnen betriebenen Shoutcast-Internetradiosender sein.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi kann Quelle für einen von Ihnen betriebenen Icecast-Internetradiosender sein.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Stream-Klonen</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in the details of the server/codec you want to connect to.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For protocol RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;SRV DNS record like this:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SIPSERVER or CODEC (when there is no SIP server)&lt;/p&gt;&lt;p&gt;Where SIPSERVER is the URL or IP-address of the SIP-server&lt;/p&gt;&lt;p&gt;e.g. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol Shoutcast or Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Die Angaben des Servers/Codecs eintragen, mit dem Sie sich verbinden wollen.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Für das Protokoll RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT oder URL:PORT&lt;/p&gt;&lt;p&gt;DNS-SRV-Eintrag wie dieser:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;z. B. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Für das Protokoll N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SIPSERVER oder CODEC (ohne SIP-Server)&lt;/p&gt;&lt;p&gt;Dabei ist SIPSERVER die URL oder IP-Adresse des SIP-Servers&lt;/p&gt;&lt;p&gt;z. B. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Für die Protokolle Shoutcast oder Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT oder URL:PORT&lt;/p&gt;&lt;p&gt;z. B. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>STUN</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enter the Stun server addres as URL or IP-address.&lt;/p&gt;&lt;p&gt;Appears only when you choose N/ACIP as Protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Die Adresse des STUN-Servers als URL oder IP-Adresse eingeben.&lt;/p&gt;&lt;p&gt;Erscheint nur beim Protokoll N/ACIP.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>user</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;User can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Der Benutzer gilt für die Protokolle N/ACIP, Shoutcast und Icecast.&lt;/p&gt;&lt;p&gt;Dies sind IHRE Anmeldedaten.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Password can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Das Passwort gilt für die Protokolle N/ACIP, Shoutcast und Icecast.&lt;/p&gt;&lt;p&gt;Dies sind IHRE Anmeldedaten.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>Mountpoint</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a mount name when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Bei den Protokollen Shoutcast und Icecast einen Mountpoint eintragen.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>Antwortformat</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the codec format of the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Das Codec-Format des &lt;span style=" font-weight:600;"&gt;abgehenden&lt;/span&gt; Streams zum Studio wählen.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a description when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Bei den Protokollen Shoutcast und Icecast eine Beschreibung eintragen.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation>Clear-Modus</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>Abtastrate</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the Sample-rate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Die Abtastrate des gewählten Codec-Formats einstellen. Für den &lt;span style=" font-weight:600;"&gt;abgehenden&lt;/span&gt; Stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the bitrate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Die Bitrate des gewählten Codec-Formats einstellen. Für den &lt;span style=" font-weight:600;"&gt;abgehenden&lt;/span&gt; Stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the number of audio frames that will be sent in 1 network packet. This enables you to lower the gross bitrate as transmitted on the internet. With each option you see the resulting gross bitrate Rb and packets per second p/s.&lt;/p&gt;&lt;p&gt;Increasing this number will also increase packet length and therefore the delay also a little, but the lower packetrate will make it easier for the network to carry the data.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Die Zahl der Audio-Frames wählen, die in 1 Netzwerkpaket gesendet werden. So lässt sich die im Internet übertragene Brutto-Bitrate senken. Zu jeder Wahl sehen Sie die Brutto-Bitrate Rb und die Pakete pro Sekunde p/s.&lt;/p&gt;&lt;p&gt;Eine höhere Zahl verlängert die Pakete und damit auch die Verzögerung ein wenig, doch die geringere Paketrate erleichtert dem Netz die Übertragung.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>Jitter-
Puffer(ms)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;This is the jitter buffer that Orvi uses for the &lt;span style=&quot; font-weight:600;&quot;&gt;return&lt;/span&gt; stream.&lt;/p&gt;&lt;p&gt;This will &lt;span style=&quot; font-weight:600;&quot;&gt;not&lt;/span&gt; have any influence on the outgoing stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Dies ist der Jitter-Puffer, den Orvi für den &lt;span style=" font-weight:600;"&gt;Rück&lt;/span&gt;-Stream verwendet.&lt;/p&gt;&lt;p&gt;Er hat &lt;span style=" font-weight:600;"&gt;keinen&lt;/span&gt; Einfluss auf den abgehenden Stream zum Studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>Jitter-Puffer</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>dynamischer Jitter-
Puffer(ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>dynamischer Jitter</translation>
    </message>
    <message>
        <source>Talk Back mode ( Push to Talk )</source>
        <translation>Rücksprechmodus ( Push to Talk )</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Automatische Aufnahme an</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VIDEO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>Vollbild-
Intervall</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Force format</source>
        <translation>Format erzwingen</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Anrufer folgen</translation>
    </message>
    <message>
        <source>Add a station</source>
        <translation>Station hinzufügen</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Standard (%1x%2)</translation>
    </message>
    <message>
        <source> 256 Kb</source>
        <translation> 256 Kb</translation>
    </message>
    <message>
        <source> 512 Kb</source>
        <translation> 512 Kb</translation>
    </message>
    <message>
        <source>1000 Kb</source>
        <translation>1000 Kb</translation>
    </message>
    <message>
        <source>2000 Kb</source>
        <translation>2000 Kb</translation>
    </message>
    <message>
        <source>4000 Kb</source>
        <translation>4000 Kb</translation>
    </message>
    <message>
        <source> 100 ms</source>
        <translation> 100 ms</translation>
    </message>
    <message>
        <source> 200 ms</source>
        <translation> 200 ms</translation>
    </message>
    <message>
        <source> 300 ms</source>
        <translation> 300 ms</translation>
    </message>
    <message>
        <source> 400 ms</source>
        <translation> 400 ms</translation>
    </message>
    <message>
        <source> 500 ms</source>
        <translation> 500 ms</translation>
    </message>
    <message>
        <source> 600 ms</source>
        <translation> 600 ms</translation>
    </message>
    <message>
        <source> 700 ms</source>
        <translation> 700 ms</translation>
    </message>
    <message>
        <source> 800 ms</source>
        <translation> 800 ms</translation>
    </message>
    <message>
        <source> 900 ms</source>
        <translation> 900 ms</translation>
    </message>
    <message>
        <source>1000 ms</source>
        <translation>1000 ms</translation>
    </message>
    <message>
        <source>Default (%1)</source>
        <translation>Standard (%1)</translation>
    </message>
    <message>
        <source>15 fps</source>
        <translation>15 fps</translation>
    </message>
    <message>
        <source>20 fps</source>
        <translation>20 fps</translation>
    </message>
    <message>
        <source>24 fps</source>
        <translation>24 fps</translation>
    </message>
    <message>
        <source>30 fps</source>
        <translation>30 fps</translation>
    </message>
</context>
<context>
    <name>LiveBase</name>
    <message>
        <source>Button Guard</source>
        <translation>Tastenschutz</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Damit wird der Live-Stream beendet.

Trennen?</translation>
    </message>
</context>
<context>
    <name>LiveWindow</name>
    <message>
        <source>Orvi Live</source>
        <translation>Orvi Live</translation>
    </message>
    <message>
        <source>Headphone level</source>
        <translation>Kopfhörerpegel</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Kopfhörer stumm/laut</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Kopfhörer stumm laut</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Mikrofonpegel</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Mikrofonpegel</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Cue ein/aus</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Cue ein aus</translation>
    </message>
    <message>
        <source>OUT

IN</source>
        <translation>AUS

EIN</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station wählen...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Station wählen</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Datei für die Aufnahme wählen...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Datei für die Aufnahme wählen</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Aufnehmen in... hier drücken</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation>50:00</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Datei zum Abspielen öffnen...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Datei zum Abspielen öffnen</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Abspielen von... hier drücken</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Mikrofon ein/senden</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Mikrofon ein und senden</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>-20dB</source>
        <translation>-20dB</translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Talkback</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Mic Mute On/Off</source>
        <translation>Mikrofon stumm ein/aus</translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Mikrofonpegel
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Mikrofonpegel
%1 dB</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Kopfhörerpegel
%1 dB</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Sendewarnung</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Es ist kein Codec-Ziel gesetzt.
Warte auf einen Anruf...</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>PIN-Code falsch</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Mikrofonfehler</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Versuchter Anruf bei </translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Falscher Benutzername oder falsches Passwort.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Keine Antwort</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Keine Verbindung möglich zu:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Dieser Teilnehmer ist aber nicht online.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Dieser Teilnehmer hat den Anruf aber abgebrochen.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Dieser Teilnehmer ist aber besetzt.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Dieser Teilnehmer hat das gewünschte Format aber abgelehnt.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Diesen Teilnehmer scheint es aber nicht zu geben.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Anruf vom SIP-Server abgelehnt.
Vielleicht sind Sie nicht angemeldet?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Fehlerhafte Antwort empfangen.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>SIP-Server nicht erreichbar.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Zeitüberschreitung.
Kein Eingangsstrom mehr.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>SIP-Server unbekannt,</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Added to station list:
</source>
        <translation>Zur Stationsliste hinzugefügt:
</translation>
    </message>
    <message>
        <source>Orvi Live</source>
        <translation>Orvi Live</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Telefonbuch hinzufügen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Präsenz</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Datei zum Abspielen öffnen...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Datei für die Aufnahme wählen...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Aus einer Datei</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Aus dem Internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Station hinzufügen...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Audio-Editor</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>AFT</source>
        <translation>AFT</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>File Transfer</source>
        <translation>Dateiübertragung</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Doduzi</source>
        <translation>Doduzi</translation>
    </message>
    <message>
        <source>STORY</source>
        <translation>STORY</translation>
    </message>
    <message>
        <source>Story transfer</source>
        <translation>Beitragsübertragung</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station wählen...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Audio-Ein-/Ausgabe wählen...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Video wählen ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Video wählen</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>available</source>
        <translation>verfügbar</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>beschäftigt</translation>
    </message>
    <message>
        <source>away</source>
        <translation>abwesend</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>am Telefon</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Datensicherung abgeschlossen</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Alle Daten gesichert in:
%1</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Fehler bei der Datensicherung</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Daten wiederherstellen</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Alle Daten wirklich wiederherstellen aus:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Fehler bei der Wiederherstellung</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Wiederherstellung abgeschlossen</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Alle Daten wiederhergestellt

Das Programm muss neu starten</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Telefonbuch laden</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Telefonbuch erfolgreich geladen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Übersetzungsressource für %1 nicht gefunden</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Telefonbuch aus einer Datei hinzufügen</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
</context>
<context>
    <name>MicPopup</name>
    <message>
        <source>Mic</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>STUMM</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Fester
Ausgangspegel
CUE</translation>
    </message>
    <message>
        <source>CUE</source>
        <translation>CUE</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>No configuration available</source>
        <translation>Keine Konfiguration verfügbar</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Phonebook:</source>
        <translation>Telefonbuch:</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>Telefonbuch-URL</translation>
    </message>
    <message>
        <source>user</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>Telefonbuch-Benutzer</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>Telefonbuch-Passwort</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Jetzt laden</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Beim Start neu laden</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Standard-Aufnahmeort:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Auswählen...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>Aufnahmeort</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Blendentyp:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>dB Log</source>
        <translation>dB Log</translation>
    </message>
    <message>
        <source>Logging level :</source>
        <translation>Protokollstufe :</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>AUSFÜHRLICH</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Protokolldatei behalten:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>pro Sitzung</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>pro Tag</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>pro 2 Tage</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>pro Woche</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>pro Monat</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>pro Jahr</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Unbegrenzt</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identität</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>SIP-Benutzer</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>SIP-Passwort</translation>
    </message>
    <message>
        <source>server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>SIP-Server</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>SIP-Anzeigename</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Zusätzliche Identitäten für eingehende Anrufe verwenden</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Benutzer&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Passwort&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>IPv6 verwenden, wenn verfügbar</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Automatisch annehmen</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>RTP-Port</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Framing-Zeitüberschreitung</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Präsenz</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Welche Stationen</translation>
    </message>
    <message>
        <source>ORVI</source>
        <translation>ORVI</translation>
    </message>
    <message>
        <source>relay user</source>
        <translation>Relay-Benutzer</translation>
    </message>
    <message>
        <source>relay password</source>
        <translation>Relay-Passwort</translation>
    </message>
    <message>
        <source>relay server</source>
        <translation>Relay-Server</translation>
    </message>
    <message>
        <source>relay displayname</source>
        <translation>Relay-Anzeigename</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Neuer Server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Server entfernen</translation>
    </message>
    <message>
        <source>ftp name</source>
        <translation>FTP-Name</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>ftp url</source>
        <translation>FTP-URL</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>Verzeichnis</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>FTP-Verzeichnis</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>FTP-Benutzer</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>FTP-Passwort</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>Reporter</translation>
    </message>
    <message>
        <source>ftp reporter</source>
        <translation>FTP-Reporter</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>Ländercode</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>FTP-Ländercode</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>FTP-Organisation</translation>
    </message>
    <message>
        <source>mailbox url</source>
        <translation>Mailbox-URL</translation>
    </message>
    <message>
        <source>mailbox user</source>
        <translation>Mailbox-Benutzer</translation>
    </message>
    <message>
        <source>mailbox password</source>
        <translation>Mailbox-Passwort</translation>
    </message>
    <message>
        <source>author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>mailbox author</source>
        <translation>Mailbox-Autor</translation>
    </message>
    <message>
        <source>id</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>mailbox id</source>
        <translation>Mailbox-ID</translation>
    </message>
    <message>
        <source>Doduzi</source>
        <translation>Doduzi</translation>
    </message>
    <message>
        <source>doduzi url</source>
        <translation>Doduzi-URL</translation>
    </message>
    <message>
        <source>doduzi user</source>
        <translation>Doduzi-Benutzer</translation>
    </message>
    <message>
        <source>doduzi password</source>
        <translation>Doduzi-Passwort</translation>
    </message>
    <message>
        <source>doduzi organisation</source>
        <translation>Doduzi-Organisation</translation>
    </message>
    <message>
        <source>doduzi author</source>
        <translation>Doduzi-Autor</translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Nachname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telefon&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Story</translation>
    </message>
    <message>
        <source>story organisation</source>
        <translation>Story-Organisation</translation>
    </message>
    <message>
        <source>story author</source>
        <translation>Story-Autor</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Cloud-Ziel</translation>
    </message>
    <message>
        <source>story cloud destination</source>
        <translation>Story-Cloud-Ziel</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>FTP-Ziel</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Benutzerdaten:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Beim Start automatisch verbinden</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Anrufe automatisch weiterleiten</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>Nummer Ein</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>Nummer ein</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>Nummer Aus</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>Nummer aus</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Aufnahmen automatisch zum Abspielen laden</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Geladene Datei bei automatischer Annahme im Rückkanal abspielen</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Aufnahmestrom:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Rückkanal aufnehmen</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Mikrofonregler als Pegelregler</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Mikrofonregler  sperren</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Mikrofon stumm statt Vorhören</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Tastenschutz</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Netzwerk-Jitteranzeigen einblenden</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Große Uhranzeige</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Statusleuchte</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Netzwerkschnittstelle</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Fernkonfiguration neu laden</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Zuletzt geladen:</translation>
    </message>
    <message>
        <source>Ember+</source>
        <translation>Ember+</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>Instanzname</translation>
    </message>
    <message>
        <source>port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Instanzname als Fenstertitel anzeigen</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Instanzname als Gruppenkennzeichen anzeigen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Letzte 5 verbundene</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Systemsprache (%1)</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Zieldatei für die Datensicherung wählen</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Zip-Archiv (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Archivdatei zum Wiederherstellen wählen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Speicherort für Aufnahmen wählen</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Cloud-Ordner wählen</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen...</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Zuletzt geladen: </translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Mikrofon als WAV</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mischung als WAV</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Rückkanal als WAV</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Mikrofon und Rückkanal als getrennte Kanäle</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>SET inisettings FIRST</source>
        <translation>Zuerst inisettings setzen</translation>
    </message>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Archiv %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Daten können nicht gesichert werden in %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Einstellungen %1 können nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>%1 kann nicht gesichert werden</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Das Archiv kann nicht abgeschlossen werden</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Archivfehler %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Keine Dateien im Archiv !?</translation>
    </message>
    <message>
        <source>Not a orvi backup archive !</source>
        <translation>Keine Orvi-Datensicherung !</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Beschädigtes Zip-Archiv</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Einstellungen aus %1 können nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>Cannot copy files to %1</source>
        <translation>Dateien können nicht nach %1 kopiert werden</translation>
    </message>
    <message>
        <source>Cannot copy settings to %1</source>
        <translation>Einstellungen können nicht nach %1 kopiert werden</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Audio-Ein-/Ausgabe wählen</translation>
    </message>
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>WASAPI-Latenz</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>Eingang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>Ausgang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Stereo-Modus</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Dual-Modus</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Mono-Modus</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Eingangskanal für Mono-Stream:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Links+Rechts</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Ausgangskanal:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <source>Pelto settings</source>
        <translation>Pelto-Einstellungen</translation>
    </message>
    <message>
        <source>Pelto Control</source>
        <translation>Pelto-Steuerung</translation>
    </message>
    <message>
        <source>SARN settings</source>
        <translation>SARN-Einstellungen</translation>
    </message>
    <message>
        <source>SARN-D Control</source>
        <translation>SARN-D-Steuerung</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>Der gewählte Audioeingang ist nicht vorhanden: </translation>
    </message>
    <message>
        <source>Your currently selected audio output is not present: </source>
        <translation>Der gewählte Audioausgang ist nicht vorhanden: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Eingang für links</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Eingang für rechts</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Ausgang für links</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Ausgang für rechts</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Station auswählen</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt; 0000</source>
        <translation>&lt;b&gt;Meine SIP-Nummer:&lt;/b&gt; 0000</translation>
    </message>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>löschen</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>Stationsliste</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Zuletzt benutzt</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Station löschen</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>&quot;%1&quot; wird entfernt,
Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Fehler beim Herunterladen</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>Falsche Telefonbuch-URL</translation>
    </message>
    <message>
        <source>The server sent nothing for %1 s.</source>
        <translation>Der Server hat %1 s lang nichts gesendet.</translation>
    </message>
    <message>
        <source>The reply is larger than %1 MiB.</source>
        <translation>Die Antwort ist größer als %1 MiB.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>Telefonbuch-URL</translation>
    </message>
    <message>
        <source>The server redirected the download without naming a target.</source>
        <translation>Der Server hat den Download ohne Ziel umgeleitet.</translation>
    </message>
    <message>
        <source>The server redirected the download to an address that is not http or https.</source>
        <translation>Der Server hat den Download an eine Adresse umgeleitet, die weder http noch https ist.</translation>
    </message>
    <message>
        <source>The server redirected the download more than %1 times.</source>
        <translation>Der Server hat den Download mehr als %1-mal umgeleitet.</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Dateinamenfehler</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Das lokale Telefonbuch kann nicht überschrieben werden.
Bitte benennen Sie es auf Ihrem Webserver um.</translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Add phonebook from the internet</source>
        <translation>Telefonbuch aus dem Internet hinzufügen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>Queue to large to catchup</source>
        <translation>Warteschlange zu lang zum Aufholen</translation>
    </message>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread hat %1 in der Warteschlange</translation>
    </message>
    <message>
        <source>enqueued %1</source>
        <translation>%1 in der Warteschlange</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Pickup call</source>
        <translation>Anruf annehmen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Ablehnen</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Eingehender Anruf von:
</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>A newer version of Orvi Live is available: 1.1.7
Do you want to quit Orvi Live and download this latest version ?
After downloading you can install Orvi Live over the old one.
Version history:</source>
        <translation>Eine neuere Version von Orvi Live ist verfügbar: 1.1.7
Möchten Sie Orvi Live beenden und diese neueste Version herunterladen?
Nach dem Herunterladen können Sie Orvi Live über die alte Version installieren.
Versionsverlauf:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>Versionsliste</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Diese Version überspringen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Eine neuere Version von %1 ist verfügbar: %2
%3
Versionsverlauf seit Ihrer Version %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Eine neuere Version von %1 ist verfügbar: %2
Versionsverlauf seit Ihrer Version %3:</translation>
    </message>
</context>
</TS>
