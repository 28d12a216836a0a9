<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>MainWindow</name>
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
</context>
<context>
    <name>Options</name>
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
</TS>
