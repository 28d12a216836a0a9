<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>addstation</name>
    <message>
        <source>Edit station</source>
        <translation>Station bewerken</translation>
    </message>
    <message>
        <source>name</source>
        <translation>naam</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocol</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the protocol to use.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;Send the same stream on all available active network-interfaces. So when you have a 3G dongle and a WIFI connection, Orvi will send 2 streams. This way, if 1 connection breaks up, the studio will still receive the other. In addition to this, Orvi will send also streams via IPV4 &lt;span style=&quot; text-decoration: underline;&quot;&gt;and&lt;/span&gt; PV6 if the network-interface and the studio support it.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP is an EBU standard that is basically the same as SIP. You can use N/ACIP in combination with formats like G711, G722 to connect to standard VOIP equipment. Or use other codecs like AAC-HE or MP2 to connect to other N/ACIP compliant codecs.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for a Shoutcast internet radio station you operate.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for an Icecast internet radio station you operate.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Kies het protocol dat gebruikt wordt.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;een symmetrische RTP-stream met geïntegreerde signalering zenden en ontvangen.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;een symmetrische RTP-stream met geïntegreerde signalering zenden en ontvangen.&lt;/p&gt;&lt;p&gt;Dezelfde stream over alle beschikbare actieve netwerkinterfaces zenden. Met een 3G-dongle en een WIFI-verbinding zendt Orvi dus 2 streams. Valt 1 verbinding weg, dan ontvangt de studio nog steeds de andere. Daarnaast zendt Orvi ook streams via IPV4 &lt;span style=" text-decoration: underline;"&gt;en&lt;/span&gt; IPV6 als de netwerkinterface en de studio dat ondersteunen.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP is een EBU-standaard die in wezen gelijk is aan SIP. Met formaten als G711 en G722 verbindt N/ACIP met gangbare VOIP-apparatuur; met andere codecs als AAC-HE of MP2 met andere N/ACIP-compatibele codecs.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi kan de bron zijn van een Shoutcast-internetradiostation dat u beheert.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi kan de bron zijn van een Icecast-internetradiostation dat u beheert.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Stream klonen</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>bestemming</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in the details of the server/codec you want to connect to.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For protocol RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;SRV DNS record like this:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SIPSERVER or CODEC (when there is no SIP server)&lt;/p&gt;&lt;p&gt;Where SIPSERVER is the URL or IP-address of the SIP-server&lt;/p&gt;&lt;p&gt;e.g. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol Shoutcast or Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Vul de gegevens in van de server/codec waarmee u wilt verbinden.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Voor het protocol RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:POORT of URL:POORT&lt;/p&gt;&lt;p&gt;DNS-SRV-record zoals dit:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;bijv. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Voor het protocol N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SIPSERVER of CODEC (zonder SIP-server)&lt;/p&gt;&lt;p&gt;Waarbij SIPSERVER de URL of het IP-adres van de SIP-server is&lt;/p&gt;&lt;p&gt;bijv. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Voor de protocollen Shoutcast of Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:POORT of URL:POORT&lt;/p&gt;&lt;p&gt;bijv. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>STUN</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enter the Stun server addres as URL or IP-address.&lt;/p&gt;&lt;p&gt;Appears only when you choose N/ACIP as Protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Voer het adres van de STUN-server in als URL of IP-adres.&lt;/p&gt;&lt;p&gt;Verschijnt alleen bij het protocol N/ACIP.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>titel</translation>
    </message>
    <message>
        <source>user</source>
        <translation>gebruiker</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;User can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;De gebruiker geldt voor de protocollen N/ACIP, Shoutcast en Icecast.&lt;/p&gt;&lt;p&gt;Dit zijn UW aanmeldgegevens.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>password</source>
        <translation>wachtwoord</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Password can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Het wachtwoord geldt voor de protocollen N/ACIP, Shoutcast en Icecast.&lt;/p&gt;&lt;p&gt;Dit zijn UW aanmeldgegevens.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>mountpoint</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a mount name when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Vul een mountpoint in bij de protocollen Shoutcast of Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>antwoordformaat</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the codec format of the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Kies het codecformaat van de &lt;span style=" font-weight:600;"&gt;uitgaande&lt;/span&gt; stream naar de studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>description</source>
        <translation>beschrijving</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a description when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Vul een beschrijving in bij de protocollen Shoutcast of Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>format</source>
        <translation>formaat</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation>Clear-modus</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>samplefrequentie</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the Sample-rate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Stel de samplefrequentie van het gekozen codecformaat in. Voor de &lt;span style=" font-weight:600;"&gt;uitgaande&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>bitrate</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the bitrate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Stel de bitrate van het gekozen codecformaat in. Voor de &lt;span style=" font-weight:600;"&gt;uitgaande&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>frames</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the number of audio frames that will be sent in 1 network packet. This enables you to lower the gross bitrate as transmitted on the internet. With each option you see the resulting gross bitrate Rb and packets per second p/s.&lt;/p&gt;&lt;p&gt;Increasing this number will also increase packet length and therefore the delay also a little, but the lower packetrate will make it easier for the network to carry the data.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Kies het aantal audioframes dat in 1 netwerkpakket wordt verzonden. Zo verlaagt u de brutobitrate die over internet gaat. Bij elke keuze ziet u de brutobitrate Rb en de pakketten per seconde p/s.&lt;/p&gt;&lt;p&gt;Een hoger aantal maakt de pakketten langer en dus de vertraging iets groter, maar de lagere pakketrate maakt het transport voor het netwerk makkelijker.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>jitter-
buffer(ms)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;This is the jitter buffer that Orvi uses for the &lt;span style=&quot; font-weight:600;&quot;&gt;return&lt;/span&gt; stream.&lt;/p&gt;&lt;p&gt;This will &lt;span style=&quot; font-weight:600;&quot;&gt;not&lt;/span&gt; have any influence on the outgoing stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Dit is de jitterbuffer die Orvi voor de &lt;span style=" font-weight:600;"&gt;retour&lt;/span&gt;stream gebruikt.&lt;/p&gt;&lt;p&gt;Hij heeft &lt;span style=" font-weight:600;"&gt;geen&lt;/span&gt; invloed op de uitgaande stream naar de studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>jitterbuffer</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>dynamische jitter-
buffer(ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>dynamische jitter</translation>
    </message>
    <message>
        <source>Talk Back mode ( Push to Talk )</source>
        <translation>Terugspreekmodus ( Push to Talk )</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Automatisch opnemen aan</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VIDEO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>resolutie</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>framerate</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>interval
volledig frame</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Force format</source>
        <translation>Formaat afdwingen</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Beller volgen</translation>
    </message>
    <message>
        <source>Add a station</source>
        <translation>Station toevoegen</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Standaard (%1x%2)</translation>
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
        <translation>Standaard (%1)</translation>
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
        <translation>Knopbeveiliging</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Hiermee stopt de livestream.

Verbinding verbreken?</translation>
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
        <translation>Hoofdtelefoonniveau</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Hoofdtelefoon dempen/aan</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Hoofdtelefoon dempen aan</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Microfoonniveau</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Microfoonniveau</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Cue aan/uit</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Cue aan uit</translation>
    </message>
    <message>
        <source>OUT

IN</source>
        <translation>UIT

IN</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Kies een station...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Kies een station</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Kies het opnamebestand...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Kies het opnamebestand</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Opnemen naar... druk hier</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation>50:00</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Bestand openen om af te spelen...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Bestand openen om af te spelen</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Afspelen van... druk hier</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Opnemen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Afspelen</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Microfoon aan/uitzenden</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfoon aan en uitzenden</translation>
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
        <translation>Microfoon dempen aan/uit</translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Microfoonniveau
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Microfoonniveau
%1 dB</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Hoofdtelefoonniveau
%1 dB</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Zendwaarschuwing</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Er is geen codecbestemming ingesteld.
Wachten op een oproep...</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>Pincode onjuist</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Verbindingsfout</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Microfoonfout</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Geprobeerd te bellen naar </translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Verkeerde gebruikersnaam of wachtwoord.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Geen antwoord</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Kan geen verbinding maken met:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Maar die gebruiker is niet online.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Maar die gebruiker heeft de oproep geannuleerd.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Maar die gebruiker is bezet.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Maar die gebruiker weigerde het gevraagde formaat.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Maar die gebruiker lijkt niet te bestaan.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Oproep geweigerd door de SIP-server.
Misschien bent u niet geregistreerd?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Ongeldig antwoord ontvangen.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>SIP-server niet bereikbaar.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Time-out.
Geen invoerstroom meer.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>SIP-server onbekend,</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Added to station list:
</source>
        <translation>Toegevoegd aan de stationslijst:
</translation>
    </message>
    <message>
        <source>Orvi Live</source>
        <translation>Orvi Live</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Telefoonboek toevoegen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Extra</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Aanwezigheid</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Bestand openen om af te spelen...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Opnamebestand kiezen...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Uit een bestand</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Van internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Station toevoegen...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Audio-editor</translation>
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
        <translation>Bestandsoverdracht</translation>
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
        <translation>Reportage-overdracht</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station kiezen...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Audio-in-/uitvoer kiezen...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Video kiezen ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Video kiezen</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opties...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>available</source>
        <translation>beschikbaar</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>bezet</translation>
    </message>
    <message>
        <source>away</source>
        <translation>afwezig</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>aan de telefoon</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Back-up voltooid</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Alle gegevens opgeslagen in:
%1</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Fout bij back-up</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Gegevens herstellen</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Weet u zeker dat u alle gegevens wilt herstellen uit:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Fout bij herstellen</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Herstellen voltooid</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Alle gegevens hersteld

Het programma moet opnieuw starten</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Telefoonboek laden</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Telefoonboek met succes geladen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Vertaalbron voor %1 niet gevonden</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Telefoonboek uit een bestand toevoegen</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>csv-bestanden (*.csv)</translation>
    </message>
</context>
<context>
    <name>MicPopup</name>
    <message>
        <source>Mic</source>
        <translation>Microfoon</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>DEMPEN</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Vast
uitgangsniveau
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
        <translation>Geen configuratie beschikbaar</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opties</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Taal:</translation>
    </message>
    <message>
        <source>Phonebook:</source>
        <translation>Telefoonboek:</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>url van het telefoonboek</translation>
    </message>
    <message>
        <source>user</source>
        <translation>gebruiker</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>gebruiker van het telefoonboek</translation>
    </message>
    <message>
        <source>password</source>
        <translation>wachtwoord</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>wachtwoord van het telefoonboek</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Nu laden</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Opnieuw laden bij opstarten</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Standaard opnamelocatie:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Kiezen...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>opnamelocatie</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Type fade:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineair</translation>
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
        <translation>Logniveau :</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>UIT</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>GEDETAILLEERD</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Logbestand bewaren:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>per sessie</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>per dag</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>per 2 dagen</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>per week</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>per maand</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>per jaar</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Onbeperkt</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identiteit</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>sip-gebruiker</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>sip-wachtwoord</translation>
    </message>
    <message>
        <source>server</source>
        <translation>server</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>sip-server</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>weergavenaam</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>sip-weergavenaam</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Extra identiteiten gebruiken voor inkomende oproepen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nieuw</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>name</source>
        <translation>naam</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;gebruiker&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;wachtwoord&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Algemeen</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>IPv6 gebruiken indien beschikbaar</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Automatisch beantwoorden</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>rtp-poort</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Framing-time-out</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Aanwezigheid</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Welke stations</translation>
    </message>
    <message>
        <source>ORVI</source>
        <translation>ORVI</translation>
    </message>
    <message>
        <source>relay user</source>
        <translation>relay-gebruiker</translation>
    </message>
    <message>
        <source>relay password</source>
        <translation>relay-wachtwoord</translation>
    </message>
    <message>
        <source>relay server</source>
        <translation>relay-server</translation>
    </message>
    <message>
        <source>relay displayname</source>
        <translation>relay-weergavenaam</translation>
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
        <translation>Nieuwe server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Server verwijderen</translation>
    </message>
    <message>
        <source>ftp name</source>
        <translation>ftp-naam</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>ftp url</source>
        <translation>ftp-url</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>map</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>ftp-map</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>ftp-gebruiker</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>ftp-wachtwoord</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>verslaggever</translation>
    </message>
    <message>
        <source>ftp reporter</source>
        <translation>ftp-verslaggever</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>landcode</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>ftp-landcode</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisatie</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>ftp-organisatie</translation>
    </message>
    <message>
        <source>mailbox url</source>
        <translation>mailbox-url</translation>
    </message>
    <message>
        <source>mailbox user</source>
        <translation>mailbox-gebruiker</translation>
    </message>
    <message>
        <source>mailbox password</source>
        <translation>mailbox-wachtwoord</translation>
    </message>
    <message>
        <source>author</source>
        <translation>auteur</translation>
    </message>
    <message>
        <source>mailbox author</source>
        <translation>mailbox-auteur</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>mailbox id</source>
        <translation>mailbox-id</translation>
    </message>
    <message>
        <source>Doduzi</source>
        <translation>Doduzi</translation>
    </message>
    <message>
        <source>doduzi url</source>
        <translation>doduzi-url</translation>
    </message>
    <message>
        <source>doduzi user</source>
        <translation>doduzi-gebruiker</translation>
    </message>
    <message>
        <source>doduzi password</source>
        <translation>doduzi-wachtwoord</translation>
    </message>
    <message>
        <source>doduzi organisation</source>
        <translation>doduzi-organisatie</translation>
    </message>
    <message>
        <source>doduzi author</source>
        <translation>doduzi-auteur</translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>Voornaam</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Achternaam&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telefoon&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>story organisation</source>
        <translation>organisatie van het item</translation>
    </message>
    <message>
        <source>story author</source>
        <translation>auteur van het item</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Cloudbestemming</translation>
    </message>
    <message>
        <source>story cloud destination</source>
        <translation>cloudbestemming van het item</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>FTP-bestemming</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Gebruikersgegevens:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Back-up</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Herstellen</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Automatisch naar updates zoeken</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Automatisch verbinden bij opstarten</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Oproepen automatisch doorschakelen</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>nummer aan</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>nummer aan</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>nummer uit</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>nummer uit</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Opnamen automatisch laden om af te spelen</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Geladen bestand afspelen in de retourstroom bij automatisch beantwoorden</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Opnamestroom:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Retourstroom opnemen</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Microfoonfader als niveauregeling</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Microfoonfader  vergrendelen</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Microfoon dempen in plaats van voorbeluisteren</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Knopbeveiliging</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Netwerkjittermeters tonen</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Grote klok</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Statuslampje</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Netwerkinterface</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Externe configuratie opnieuw laden</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Laatst geladen:</translation>
    </message>
    <message>
        <source>Ember+</source>
        <translation>Ember+</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>instantienaam</translation>
    </message>
    <message>
        <source>port</source>
        <translation>poort</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Instantienaam als venstertitel tonen</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Instantienaam als groepslabel tonen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Laatste 5 verbonden</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Systeemtaal (%1)</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Kies het doelbestand voor de back-up</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Zip-archief (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Kies het archief om te herstellen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Kies de locatie voor opnames</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Kies de cloudmap</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Laden...</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Laatst geladen: </translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Microfoon als WAV</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mix als WAV</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Retourstroom als WAV</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Microfoon en retourstroom als aparte kanalen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>SET inisettings FIRST</source>
        <translation>Eerst inisettings instellen</translation>
    </message>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Kan archief %1 niet maken</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Kan niet opslaan in %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Kan instellingen %1 niet maken</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>Kan %1 niet opslaan</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Kan het archief niet afsluiten</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Archieffout %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Geen bestanden in het archief !?</translation>
    </message>
    <message>
        <source>Not a orvi backup archive !</source>
        <translation>Geen orvi-back-up !</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Beschadigd zip-archief</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Kan instellingen niet herstellen uit %1</translation>
    </message>
    <message>
        <source>Cannot copy files to %1</source>
        <translation>Kan bestanden niet kopiëren naar %1</translation>
    </message>
    <message>
        <source>Cannot copy settings to %1</source>
        <translation>Kan instellingen niet kopiëren naar %1</translation>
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
        <translation>Sluiten</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Audio-in-/uitgang kiezen</translation>
    </message>
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>WASAPI-latentie</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>Ingang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>Uitgang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Stereomodus</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Dubbele modus</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Monomodus</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Ingangskanaal voor monostream:</translation>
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
        <translation>Uitgangskanaal:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <source>Pelto settings</source>
        <translation>Pelto-instellingen</translation>
    </message>
    <message>
        <source>Pelto Control</source>
        <translation>Pelto-bediening</translation>
    </message>
    <message>
        <source>SARN settings</source>
        <translation>SARN-instellingen</translation>
    </message>
    <message>
        <source>SARN-D Control</source>
        <translation>SARN-D-bediening</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>De gekozen audio-ingang is niet aanwezig: </translation>
    </message>
    <message>
        <source>Your currently selected audio output is not present: </source>
        <translation>De gekozen audio-uitgang is niet aanwezig: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Ingang voor links</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Ingang voor rechts</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Ingang</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Uitgang voor links</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Uitgang voor rechts</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uitgang</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanaal</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Kies een station</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt; 0000</source>
        <translation>&lt;b&gt;Mijn SIP-nummer:&lt;/b&gt; 0000</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nieuw</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bewerken</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>verwijderen</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sorteren</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>stationslijst</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Laatst gebruikt</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Gereed</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Station verwijderen</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>&quot;%1&quot; wordt verwijderd,
Weet u het zeker?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Downloadfout</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>Onjuiste telefoonboek-URL</translation>
    </message>
    <message>
        <source>The server sent nothing for %1 s.</source>
        <translation>De server heeft %1 s lang niets gestuurd.</translation>
    </message>
    <message>
        <source>The reply is larger than %1 MiB.</source>
        <translation>Het antwoord is groter dan %1 MiB.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>Telefoonboek-URL</translation>
    </message>
    <message>
        <source>The server redirected the download without naming a target.</source>
        <translation>De server heeft de download omgeleid zonder een doel te noemen.</translation>
    </message>
    <message>
        <source>The server redirected the download to an address that is not http or https.</source>
        <translation>De server heeft de download omgeleid naar een adres dat geen http of https is.</translation>
    </message>
    <message>
        <source>The server redirected the download more than %1 times.</source>
        <translation>De server heeft de download meer dan %1 keer omgeleid.</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Fout in bestandsnaam</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Het lokale telefoonboek kan niet worden overschreven.
Geef het een andere naam op uw webserver.</translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Add phonebook from the internet</source>
        <translation>Telefoonboek van internet toevoegen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>Queue to large to catchup</source>
        <translation>Wachtrij te lang om bij te blijven</translation>
    </message>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread: %1 in de wachtrij</translation>
    </message>
    <message>
        <source>enqueued %1</source>
        <translation>%1 in de wachtrij</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Bellen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Pickup call</source>
        <translation>Opnemen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Negeren</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Weigeren</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Inkomende oproep van:
</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
    </message>
    <message>
        <source>A newer version of Orvi Live is available: 1.1.7
Do you want to quit Orvi Live and download this latest version ?
After downloading you can install Orvi Live over the old one.
Version history:</source>
        <translation>Er is een nieuwere versie van Orvi Live beschikbaar: 1.1.7
Wilt u Orvi Live afsluiten en deze nieuwste versie downloaden?
Na het downloaden kunt u Orvi Live over de oude versie installeren.
Versiegeschiedenis:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>geschiedenislijst</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Downloaden</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Deze versie overslaan</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Er is een nieuwere versie van %1 beschikbaar: %2
%3
Geschiedenis sinds uw versie %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Er is een nieuwere versie van %1 beschikbaar: %2
Geschiedenis sinds uw versie %3:</translation>
    </message>
</context>
</TS>
