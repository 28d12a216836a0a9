<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>addstation</name>
    <message>
        <source>Edit station</source>
        <translation>Modifica stazione</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocollo</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the protocol to use.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;Send the same stream on all available active network-interfaces. So when you have a 3G dongle and a WIFI connection, Orvi will send 2 streams. This way, if 1 connection breaks up, the studio will still receive the other. In addition to this, Orvi will send also streams via IPV4 &lt;span style=&quot; text-decoration: underline;&quot;&gt;and&lt;/span&gt; PV6 if the network-interface and the studio support it.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP is an EBU standard that is basically the same as SIP. You can use N/ACIP in combination with formats like G711, G722 to connect to standard VOIP equipment. Or use other codecs like AAC-HE or MP2 to connect to other N/ACIP compliant codecs.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for a Shoutcast internet radio station you operate.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for an Icecast internet radio station you operate.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Scegliere il protocollo da usare.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;inviare e ricevere un flusso RTP simmetrico con segnalazione integrata.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;inviare e ricevere un flusso RTP simmetrico con segnalazione integrata.&lt;/p&gt;&lt;p&gt;Inviare lo stesso flusso su tutte le interfacce di rete attive disponibili. Con una chiavetta 3G e una connessione WIFI, Orvi invia quindi 2 flussi. Se 1 connessione cade, lo studio riceve comunque l'altra. Inoltre Orvi invia flussi anche via IPV4 &lt;span style=" text-decoration: underline;"&gt;e&lt;/span&gt; IPV6 se l'interfaccia di rete e lo studio lo supportano.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP è uno standard EBU che in sostanza equivale a SIP. Con formati come G711 e G722, N/ACIP collega ad apparecchi VOIP standard; con altri codec come AAC-HE o MP2, ad altri codec compatibili N/ACIP.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi può essere la sorgente di una stazione radio Internet Shoutcast che gestite.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi può essere la sorgente di una stazione radio Internet Icecast che gestite.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Clonazione del flusso</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>destinazione</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in the details of the server/codec you want to connect to.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For protocol RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;SRV DNS record like this:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SIPSERVER or CODEC (when there is no SIP server)&lt;/p&gt;&lt;p&gt;Where SIPSERVER is the URL or IP-address of the SIP-server&lt;/p&gt;&lt;p&gt;e.g. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol Shoutcast or Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Inserire i dati del server/codec a cui collegarsi.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Per il protocollo RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORTA o URL:PORTA&lt;/p&gt;&lt;p&gt;Record DNS SRV come questo:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;es. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Per il protocollo N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SERVERSIP o CODEC (senza server SIP)&lt;/p&gt;&lt;p&gt;Dove SERVERSIP è l'URL o l'indirizzo IP del server SIP&lt;/p&gt;&lt;p&gt;es. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Per i protocolli Shoutcast o Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORTA o URL:PORTA&lt;/p&gt;&lt;p&gt;es. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>STUN</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enter the Stun server addres as URL or IP-address.&lt;/p&gt;&lt;p&gt;Appears only when you choose N/ACIP as Protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Inserire l'indirizzo del server STUN come URL o indirizzo IP.&lt;/p&gt;&lt;p&gt;Compare solo con il protocollo N/ACIP.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>titolo</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utente</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;User can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;L'utente si usa con i protocolli N/ACIP, Shoutcast o Icecast.&lt;/p&gt;&lt;p&gt;Sono le VOSTRE credenziali di accesso.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>password</source>
        <translation>password</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Password can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;La password si usa con i protocolli N/ACIP, Shoutcast o Icecast.&lt;/p&gt;&lt;p&gt;Sono le VOSTRE credenziali di accesso.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>punto di mount</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a mount name when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Inserire un punto di mount con i protocolli Shoutcast o Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>formato di risposta</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the codec format of the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Scegliere il formato codec del flusso &lt;span style=" font-weight:600;"&gt;in uscita&lt;/span&gt; verso lo studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descrizione</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a description when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Inserire una descrizione con i protocolli Shoutcast o Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>format</source>
        <translation>formato</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation>Modalità Clear</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>frequenza di campionamento</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the Sample-rate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Impostare la frequenza di campionamento del formato codec scelto. Per il flusso &lt;span style=" font-weight:600;"&gt;in uscita&lt;/span&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>bitrate</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the bitrate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Impostare il bitrate del formato codec scelto. Per il flusso &lt;span style=" font-weight:600;"&gt;in uscita&lt;/span&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>frame</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the number of audio frames that will be sent in 1 network packet. This enables you to lower the gross bitrate as transmitted on the internet. With each option you see the resulting gross bitrate Rb and packets per second p/s.&lt;/p&gt;&lt;p&gt;Increasing this number will also increase packet length and therefore the delay also a little, but the lower packetrate will make it easier for the network to carry the data.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Scegliere il numero di frame audio inviati in 1 pacchetto di rete. Così si riduce il bitrate lordo trasmesso su Internet. Ogni opzione mostra il bitrate lordo Rb e i pacchetti al secondo p/s.&lt;/p&gt;&lt;p&gt;Un numero maggiore allunga i pacchetti e quindi un po' il ritardo, ma la minore frequenza di pacchetti facilita il trasporto in rete.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>buffer di
jitter(ms)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;This is the jitter buffer that Orvi uses for the &lt;span style=&quot; font-weight:600;&quot;&gt;return&lt;/span&gt; stream.&lt;/p&gt;&lt;p&gt;This will &lt;span style=&quot; font-weight:600;&quot;&gt;not&lt;/span&gt; have any influence on the outgoing stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;È il buffer di jitter che Orvi usa per il flusso di &lt;span style=" font-weight:600;"&gt;ritorno&lt;/span&gt;.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Non&lt;/span&gt; influisce sul flusso in uscita verso lo studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>buffer di jitter</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>buffer di jitter
dinamico(ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>jitter dinamico</translation>
    </message>
    <message>
        <source>Talk Back mode ( Push to Talk )</source>
        <translation>Modalità talkback ( Push to Talk )</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Registrazione automatica attiva</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VIDEO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>risoluzione</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>fotogrammi al secondo</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>intervallo
fotogramma completo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Force format</source>
        <translation>Forza formato</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Segui il chiamante</translation>
    </message>
    <message>
        <source>Add a station</source>
        <translation>Aggiungi una stazione</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Predefinito (%1x%2)</translation>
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
        <translation>Predefinito (%1)</translation>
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
        <translation>Protezione pulsanti</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Questo interromperà la diretta.

Disconnettere?</translation>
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
        <translation>Livello cuffie</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Cuffie muto/attive</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Cuffie muto attive</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Livello microfono</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Livello del microfono</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Cue acceso/spento</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Cue acceso spento</translation>
    </message>
    <message>
        <source>OUT

IN</source>
        <translation>OUT

IN</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Seleziona una stazione...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Seleziona una stazione</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Scegli il file di registrazione...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Scegli il file di registrazione</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Registra su... premi qui</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation>50:00</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Apri file da riprodurre...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Apri file da riprodurre</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Riproduci da... premi qui</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Microfono acceso/trasmetti</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfono acceso e trasmissione</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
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
        <translation>Muto microfono sì/no</translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Livello microfono
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Livello microfono
%1 dB</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Livello cuffie
%1 dB</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Avviso di trasmissione</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Nessuna destinazione codec impostata.
In attesa di una chiamata...</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>Codice PIN errato</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Errore di connessione</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Errore microfono</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Tentata chiamata a </translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nome utente o password errati.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Nessuna risposta</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Impossibile connettersi a:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Ma quell&apos;utente non è in linea.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Ma quell&apos;utente ha annullato la chiamata.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Ma quell&apos;utente è occupato.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Ma quell&apos;utente ha rifiutato il formato richiesto.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Ma quell&apos;utente sembra non esistere.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Chiamata rifiutata dal server SIP.
Forse non sei registrato?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Ricevuta una risposta non valida.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Server SIP non disponibile.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Tempo scaduto.
Nessun flusso in ingresso.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Server SIP sconosciuto,</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Added to station list:
</source>
        <translation>Aggiunta all&apos;elenco delle stazioni:
</translation>
    </message>
    <message>
        <source>Orvi Live</source>
        <translation>Orvi Live</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Aggiungi rubrica</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presenza</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Apri file da riprodurre...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Scegli il file di registrazione...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Da un file</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Da Internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Aggiungi stazione...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Editor audio</translation>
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
        <translation>Trasferimento file</translation>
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
        <translation>Trasferimento servizi</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Seleziona una stazione...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Seleziona I/O audio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Seleziona video ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Seleziona video</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>available</source>
        <translation>disponibile</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>occupato</translation>
    </message>
    <message>
        <source>away</source>
        <translation>assente</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>al telefono</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>non in linea</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Backup completato</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Tutti i dati salvati in:
%1</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Errore di backup</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Ripristina dati</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Ripristinare davvero tutti i dati da:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Errore di ripristino</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Ripristino completato</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Tutti i dati ripristinati

L&apos;applicazione deve essere riavviata</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Carica rubrica</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Rubrica caricata correttamente</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Risorsa di traduzione %1 non trovata</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Aggiungi rubrica da un file</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>File csv (*.csv)</translation>
    </message>
</context>
<context>
    <name>MicPopup</name>
    <message>
        <source>Mic</source>
        <translation>Microfono</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>MUTO</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Livello di
uscita fisso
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
        <translation>Nessuna configurazione disponibile</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Lingua:</translation>
    </message>
    <message>
        <source>Phonebook:</source>
        <translation>Rubrica:</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>url della rubrica</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utente</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>utente della rubrica</translation>
    </message>
    <message>
        <source>password</source>
        <translation>password</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>password della rubrica</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Carica ora</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Ricarica all&apos;avvio</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Posizione di registrazione predefinita:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Scegli...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>posizione di registrazione</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Tipo di dissolvenza:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineare</translation>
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
        <translation>Livello di log :</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>SPENTO</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMALE</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETTAGLIATO</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Conserva file di log:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>per sessione</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>per giorno</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>per 2 giorni</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>per settimana</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>per mese</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>per anno</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Indefinitamente</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identità</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>utente sip</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>password sip</translation>
    </message>
    <message>
        <source>server</source>
        <translation>server</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>server sip</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nome visualizzato</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>nome visualizzato sip</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Usa identità aggiuntive per le chiamate in arrivo</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuovo</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;utente&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Usa IPv6 se disponibile</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Risposta automatica</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>porta rtp</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Timeout di framing</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presenza</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Quali stazioni</translation>
    </message>
    <message>
        <source>ORVI</source>
        <translation>ORVI</translation>
    </message>
    <message>
        <source>relay user</source>
        <translation>utente relay</translation>
    </message>
    <message>
        <source>relay password</source>
        <translation>password relay</translation>
    </message>
    <message>
        <source>relay server</source>
        <translation>server relay</translation>
    </message>
    <message>
        <source>relay displayname</source>
        <translation>nome visualizzato relay</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Caricamento</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nuovo server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Rimuovi server</translation>
    </message>
    <message>
        <source>ftp name</source>
        <translation>nome ftp</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>ftp url</source>
        <translation>url ftp</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>cartella</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>cartella ftp</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>utente ftp</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>password ftp</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>reporter</translation>
    </message>
    <message>
        <source>ftp reporter</source>
        <translation>reporter ftp</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>codice paese</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>codice paese ftp</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organizzazione</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>organizzazione ftp</translation>
    </message>
    <message>
        <source>mailbox url</source>
        <translation>url della casella</translation>
    </message>
    <message>
        <source>mailbox user</source>
        <translation>utente della casella</translation>
    </message>
    <message>
        <source>mailbox password</source>
        <translation>password della casella</translation>
    </message>
    <message>
        <source>author</source>
        <translation>autore</translation>
    </message>
    <message>
        <source>mailbox author</source>
        <translation>autore della casella</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>mailbox id</source>
        <translation>id della casella</translation>
    </message>
    <message>
        <source>Doduzi</source>
        <translation>Doduzi</translation>
    </message>
    <message>
        <source>doduzi url</source>
        <translation>url doduzi</translation>
    </message>
    <message>
        <source>doduzi user</source>
        <translation>utente doduzi</translation>
    </message>
    <message>
        <source>doduzi password</source>
        <translation>password doduzi</translation>
    </message>
    <message>
        <source>doduzi organisation</source>
        <translation>organizzazione doduzi</translation>
    </message>
    <message>
        <source>doduzi author</source>
        <translation>autore doduzi</translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Cognome&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telefono&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Servizio</translation>
    </message>
    <message>
        <source>story organisation</source>
        <translation>organizzazione del servizio</translation>
    </message>
    <message>
        <source>story author</source>
        <translation>autore del servizio</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destinazione cloud</translation>
    </message>
    <message>
        <source>story cloud destination</source>
        <translation>destinazione cloud del servizio</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destinazione FTP</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Dati utente:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Cerca aggiornamenti automaticamente</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Connetti automaticamente all&apos;avvio</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Inoltra le chiamate automaticamente</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>numero attivo</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>numero attivo</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>numero disattivo</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>numero disattivo</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Carica automaticamente le registrazioni per la riproduzione</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Riproduci il file caricato nel flusso di ritorno alla risposta automatica</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Flusso di registrazione:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Registra il flusso di ritorno</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader del microfono come controllo di livello</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Blocca il fader  del microfono</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Muto microfono invece di preascolto</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protezione pulsanti</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Mostra gli indicatori di jitter di rete</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Orologio grande</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Spia di stato</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interfaccia di rete</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Ricarica la configurazione remota</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Ultimo caricamento:</translation>
    </message>
    <message>
        <source>Ember+</source>
        <translation>Ember+</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nome istanza</translation>
    </message>
    <message>
        <source>port</source>
        <translation>porta</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Mostra il nome istanza come titolo della finestra</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Mostra il nome istanza come etichetta di gruppo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Ultime 5 connesse</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tutte</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Lingua di sistema (%1)</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Scegli il file di destinazione del backup</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Archivio zip (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Scegli l&apos;archivio da ripristinare</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Scegli la posizione delle registrazioni</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Scegli la cartella cloud</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Ultimo caricamento: </translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Microfono come WAV</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mix come WAV</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Flusso di ritorno come WAV</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Microfono e flusso di ritorno su canali separati</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>SET inisettings FIRST</source>
        <translation>Impostare prima inisettings</translation>
    </message>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Impossibile creare l&apos;archivio %1</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Impossibile salvare in %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Impossibile creare le impostazioni %1</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>Impossibile salvare %1</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Impossibile chiudere l&apos;archivio</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Errore dell&apos;archivio %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Nessun file nell&apos;archivio !?</translation>
    </message>
    <message>
        <source>Not a orvi backup archive !</source>
        <translation>Non è un backup di orvi !</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Archivio zip danneggiato</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Impossibile ripristinare le impostazioni da %1</translation>
    </message>
    <message>
        <source>Cannot copy files to %1</source>
        <translation>Impossibile copiare i file in %1</translation>
    </message>
    <message>
        <source>Cannot copy settings to %1</source>
        <translation>Impossibile copiare le impostazioni in %1</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Scegli ingresso/uscita audio</translation>
    </message>
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latenza WASAPI</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>FS ingresso = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>FS uscita = 44100 Hz </translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Modalità stereo</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Modalità doppia</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Modalità mono</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Canale d'ingresso per il flusso mono:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sinistra</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destra</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Sinistra+Destra</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canale d'uscita:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Entrambi</translation>
    </message>
    <message>
        <source>Pelto settings</source>
        <translation>Impostazioni Pelto</translation>
    </message>
    <message>
        <source>Pelto Control</source>
        <translation>Controllo Pelto</translation>
    </message>
    <message>
        <source>SARN settings</source>
        <translation>Impostazioni SARN</translation>
    </message>
    <message>
        <source>SARN-D Control</source>
        <translation>Controllo SARN-D</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>L'ingresso audio scelto non è presente: </translation>
    </message>
    <message>
        <source>Your currently selected audio output is not present: </source>
        <translation>L'uscita audio scelta non è presente: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Ingresso per sinistra</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Ingresso per destra</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Ingresso</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Uscita per sinistra</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Uscita per destra</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uscita</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Seleziona una stazione</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt; 0000</source>
        <translation>&lt;b&gt;Il mio numero SIP:&lt;/b&gt; 0000</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nuovo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>elimina</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordina</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>elenco delle stazioni</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Ultimo uso</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Elimina stazione</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Rimozione di &quot;%1&quot;,
Sei sicuro?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Errore di download</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>URL della rubrica errato</translation>
    </message>
    <message>
        <source>The server sent nothing for %1 s.</source>
        <translation>Il server non ha inviato nulla per %1 s.</translation>
    </message>
    <message>
        <source>The reply is larger than %1 MiB.</source>
        <translation>La risposta supera %1 MiB.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>URL della rubrica</translation>
    </message>
    <message>
        <source>The server redirected the download without naming a target.</source>
        <translation>Il server ha reindirizzato il download senza indicare una destinazione.</translation>
    </message>
    <message>
        <source>The server redirected the download to an address that is not http or https.</source>
        <translation>Il server ha reindirizzato il download a un indirizzo che non è né http né https.</translation>
    </message>
    <message>
        <source>The server redirected the download more than %1 times.</source>
        <translation>Il server ha reindirizzato il download più di %1 volte.</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Errore nel nome del file</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Impossibile sovrascrivere la rubrica locale.
Rinominarla sul server web.</translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Add phonebook from the internet</source>
        <translation>Aggiungi rubrica da Internet</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>Queue to large to catchup</source>
        <translation>Coda troppo lunga per recuperare</translation>
    </message>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread: %1 in coda</translation>
    </message>
    <message>
        <source>enqueued %1</source>
        <translation>%1 in coda</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Chiama</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Pickup call</source>
        <translation>Rispondi</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignora</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Rifiuta</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Chiamata in arrivo da:
</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Aggiornamento</translation>
    </message>
    <message>
        <source>A newer version of Orvi Live is available: 1.1.7
Do you want to quit Orvi Live and download this latest version ?
After downloading you can install Orvi Live over the old one.
Version history:</source>
        <translation>È disponibile una versione più recente di Orvi Live: 1.1.7
Vuoi uscire da Orvi Live e scaricare quest&apos;ultima versione?
Dopo il download puoi installare Orvi Live sopra quella vecchia.
Cronologia delle versioni:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>elenco della cronologia</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Salta questa versione</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>È disponibile una versione più recente di %1: %2
%3
Cronologia dalla tua versione %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>È disponibile una versione più recente di %1: %2
Cronologia dalla tua versione %3:</translation>
    </message>
</context>
</TS>
