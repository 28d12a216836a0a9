<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>addstation</name>
    <message>
        <source>Edit station</source>
        <translation>Modifier la station</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nom</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocole</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the protocol to use.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;Send the same stream on all available active network-interfaces. So when you have a 3G dongle and a WIFI connection, Orvi will send 2 streams. This way, if 1 connection breaks up, the studio will still receive the other. In addition to this, Orvi will send also streams via IPV4 &lt;span style=&quot; text-decoration: underline;&quot;&gt;and&lt;/span&gt; PV6 if the network-interface and the studio support it.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP is an EBU standard that is basically the same as SIP. You can use N/ACIP in combination with formats like G711, G722 to connect to standard VOIP equipment. Or use other codecs like AAC-HE or MP2 to connect to other N/ACIP compliant codecs.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for a Shoutcast internet radio station you operate.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for an Icecast internet radio station you operate.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Choisissez le protocole à utiliser.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;envoyer et recevoir un flux RTP symétrique avec signalisation intégrée.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;envoyer et recevoir un flux RTP symétrique avec signalisation intégrée.&lt;/p&gt;&lt;p&gt;Envoyer le même flux sur toutes les interfaces réseau actives disponibles. Avec une clé 3G et une connexion WIFI, Orvi envoie donc 2 flux. Si 1 connexion tombe, le studio reçoit toujours l'autre. En outre, Orvi envoie aussi des flux via IPV4 &lt;span style=" text-decoration: underline;"&gt;et&lt;/span&gt; IPV6 si l'interface réseau et le studio le permettent.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP est une norme de l'UER qui est au fond identique à SIP. Avec des formats comme G711 et G722, N/ACIP vous relie à des équipements VOIP courants ; avec d'autres codecs comme AAC-HE ou MP2, à d'autres codecs compatibles N/ACIP.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi peut être la source d'une station de radio Internet Shoutcast que vous exploitez.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi peut être la source d'une station de radio Internet Icecast que vous exploitez.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Clonage du flux</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>destination</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in the details of the server/codec you want to connect to.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For protocol RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;SRV DNS record like this:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SIPSERVER or CODEC (when there is no SIP server)&lt;/p&gt;&lt;p&gt;Where SIPSERVER is the URL or IP-address of the SIP-server&lt;/p&gt;&lt;p&gt;e.g. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol Shoutcast or Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Indiquez les coordonnées du serveur/codec auquel vous voulez vous connecter.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Pour le protocole RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT ou URL:PORT&lt;/p&gt;&lt;p&gt;Enregistrement DNS SRV comme ceci :&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;p. ex. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Pour le protocole N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SERVEURSIP ou CODEC (sans serveur SIP)&lt;/p&gt;&lt;p&gt;SERVEURSIP étant l'URL ou l'adresse IP du serveur SIP&lt;/p&gt;&lt;p&gt;p. ex. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Pour les protocoles Shoutcast ou Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT ou URL:PORT&lt;/p&gt;&lt;p&gt;p. ex. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>STUN</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enter the Stun server addres as URL or IP-address.&lt;/p&gt;&lt;p&gt;Appears only when you choose N/ACIP as Protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Saisissez l'adresse du serveur STUN sous forme d'URL ou d'adresse IP.&lt;/p&gt;&lt;p&gt;Apparaît seulement avec le protocole N/ACIP.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>titre</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilisateur</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;User can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;L'utilisateur sert avec les protocoles N/ACIP, Shoutcast ou Icecast.&lt;/p&gt;&lt;p&gt;Ce sont VOS identifiants de connexion.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>password</source>
        <translation>mot de passe</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Password can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Le mot de passe sert avec les protocoles N/ACIP, Shoutcast ou Icecast.&lt;/p&gt;&lt;p&gt;Ce sont VOS identifiants de connexion.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>point de montage</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a mount name when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Indiquez un point de montage avec les protocoles Shoutcast ou Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>format de réponse</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the codec format of the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Choisissez le format de codec du flux &lt;span style=" font-weight:600;"&gt;sortant&lt;/span&gt; vers le studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>description</source>
        <translation>description</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a description when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Indiquez une description avec les protocoles Shoutcast ou Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>format</source>
        <translation>format</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stéréo</translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation>Mode Clear</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>fréquence d'échantillonnage</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the Sample-rate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Réglez la fréquence d'échantillonnage du format de codec choisi. Pour le flux &lt;span style=" font-weight:600;"&gt;sortant&lt;/span&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>débit</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the bitrate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Réglez le débit du format de codec choisi. Pour le flux &lt;span style=" font-weight:600;"&gt;sortant&lt;/span&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>trames</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the number of audio frames that will be sent in 1 network packet. This enables you to lower the gross bitrate as transmitted on the internet. With each option you see the resulting gross bitrate Rb and packets per second p/s.&lt;/p&gt;&lt;p&gt;Increasing this number will also increase packet length and therefore the delay also a little, but the lower packetrate will make it easier for the network to carry the data.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Choisissez le nombre de trames audio envoyées dans 1 paquet réseau. Cela permet de réduire le débit brut transmis sur Internet. Chaque option indique le débit brut Rb et les paquets par seconde p/s.&lt;/p&gt;&lt;p&gt;Un nombre plus élevé allonge les paquets et donc un peu le délai, mais le débit de paquets plus faible facilite le transport par le réseau.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>tampon de
gigue(ms)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;This is the jitter buffer that Orvi uses for the &lt;span style=&quot; font-weight:600;&quot;&gt;return&lt;/span&gt; stream.&lt;/p&gt;&lt;p&gt;This will &lt;span style=&quot; font-weight:600;&quot;&gt;not&lt;/span&gt; have any influence on the outgoing stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Voici le tampon de gigue utilisé par Orvi pour le flux de &lt;span style=" font-weight:600;"&gt;retour&lt;/span&gt;.&lt;/p&gt;&lt;p&gt;Il n'a &lt;span style=" font-weight:600;"&gt;aucune&lt;/span&gt; influence sur le flux sortant vers le studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>tampon de gigue</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>tampon de gigue
dynamique(ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>gigue dynamique</translation>
    </message>
    <message>
        <source>Talk Back mode ( Push to Talk )</source>
        <translation>Mode retour ( Push to Talk )</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Enregistrement automatique</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VIDÉO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>résolution</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>fréquence d'images</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>intervalle
image complète</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Force format</source>
        <translation>Imposer le format</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Suivre l'appelant</translation>
    </message>
    <message>
        <source>Add a station</source>
        <translation>Ajouter une station</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Par défaut (%1x%2)</translation>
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
        <translation>Par défaut (%1)</translation>
    </message>
    <message>
        <source>15 fps</source>
        <translation>15 i/s</translation>
    </message>
    <message>
        <source>20 fps</source>
        <translation>20 i/s</translation>
    </message>
    <message>
        <source>24 fps</source>
        <translation>24 i/s</translation>
    </message>
    <message>
        <source>30 fps</source>
        <translation>30 i/s</translation>
    </message>
</context>
<context>
    <name>LiveBase</name>
    <message>
        <source>Button Guard</source>
        <translation>Protection des boutons</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Ceci arrêtera le direct.

Déconnecter ?</translation>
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
        <translation>Niveau du casque</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Casque muet/actif</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Casque muet actif</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Niveau du micro</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Niveau du microphone</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Cue activé/désactivé</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Cue activé désactivé</translation>
    </message>
    <message>
        <source>OUT

IN</source>
        <translation>OUT

IN</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Choisir une station...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Choisir une station</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Choisir le fichier d&apos;enregistrement...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Choisir le fichier d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Enregistrer dans... appuyez ici</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation>50:00</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Ouvrir un fichier à lire...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Ouvrir un fichier à lire</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Lire depuis... appuyez ici</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Micro actif/émettre</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microphone actif et émission</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>-20dB</source>
        <translation>-20dB</translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Talk-back</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Mic Mute On/Off</source>
        <translation>Micro muet activé/désactivé</translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Niveau du micro
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Niveau du micro
%1 dB</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Niveau du casque
%1 dB</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Avertissement d&apos;émission</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Aucune destination de codec définie.
En attente d&apos;un appel...</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>Code PIN incorrect</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Erreur du micro</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Appel tenté vers </translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nom d&apos;utilisateur ou mot de passe incorrect.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Pas de réponse</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Connexion impossible à :
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Mais cet utilisateur n&apos;est pas en ligne.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Mais cet utilisateur a annulé l&apos;appel.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Mais cet utilisateur est occupé.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Mais cet utilisateur a refusé le format demandé.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Mais cet utilisateur ne semble pas exister.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Appel refusé par le serveur SIP.
Peut-être n&apos;êtes-vous pas enregistré ?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Réponse mal formée reçue.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Serveur SIP hors service.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Délai dépassé.
Plus de flux entrant.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Serveur SIP inconnu,</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Added to station list:
</source>
        <translation>Ajoutée à la liste des stations :
</translation>
    </message>
    <message>
        <source>Orvi Live</source>
        <translation>Orvi Live</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Ajouter un annuaire</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Présence</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Ouvrir un fichier à lire...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Choisir le fichier d&apos;enregistrement...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Depuis un fichier</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Depuis Internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Ajouter une station...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Éditeur audio</translation>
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
        <translation>Transfert de fichiers</translation>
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
        <translation>Transfert de reportages</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Choisir une station...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Choisir l&apos;entrée/sortie audio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Choisir la vidéo ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Choisir la vidéo</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>available</source>
        <translation>disponible</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>occupé</translation>
    </message>
    <message>
        <source>away</source>
        <translation>absent</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>au téléphone</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>hors ligne</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Sauvegarde terminée</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Toutes les données sauvegardées dans :
%1</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Erreur de sauvegarde</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Restaurer les données</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Voulez-vous vraiment restaurer toutes les données depuis :
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Erreur de restauration</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Restauration terminée</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Toutes les données restaurées

L&apos;application doit redémarrer</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Charger l'annuaire</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Annuaire chargé avec succès</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Ressource de traduction %1 introuvable</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Ajouter un annuaire depuis un fichier</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>Fichiers csv (*.csv)</translation>
    </message>
</context>
<context>
    <name>MicPopup</name>
    <message>
        <source>Mic</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>MUET</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Niveau de
sortie fixe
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
        <translation>Aucune configuration disponible</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>Phonebook:</source>
        <translation>Annuaire :</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>url de l&apos;annuaire</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilisateur</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>utilisateur de l&apos;annuaire</translation>
    </message>
    <message>
        <source>password</source>
        <translation>mot de passe</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>mot de passe de l&apos;annuaire</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Recharger au démarrage</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Emplacement d&apos;enregistrement par défaut :</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>emplacement d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Type de fondu :</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linéaire</translation>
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
        <translation>Niveau de journal :</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>ARRÊT</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DÉTAILLÉ</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Conserver le journal :</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>par session</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>par jour</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>par 2 jours</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>par semaine</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>par mois</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>par an</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Indéfiniment</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identité</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>utilisateur sip</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>mot de passe sip</translation>
    </message>
    <message>
        <source>server</source>
        <translation>serveur</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>serveur sip</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nom affiché</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>nom affiché sip</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Utiliser des identités supplémentaires pour les appels entrants</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nom</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;utilisateur&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;mot de passe&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;serveur&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Utiliser IPv6 si disponible</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Réponse automatique</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>port rtp</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Délai de trame</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Présence</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Quelles stations</translation>
    </message>
    <message>
        <source>ORVI</source>
        <translation>ORVI</translation>
    </message>
    <message>
        <source>relay user</source>
        <translation>utilisateur relais</translation>
    </message>
    <message>
        <source>relay password</source>
        <translation>mot de passe relais</translation>
    </message>
    <message>
        <source>relay server</source>
        <translation>serveur relais</translation>
    </message>
    <message>
        <source>relay displayname</source>
        <translation>nom affiché relais</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoi</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nouveau serveur</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Supprimer le serveur</translation>
    </message>
    <message>
        <source>ftp name</source>
        <translation>nom ftp</translation>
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
        <translation>dossier</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>dossier ftp</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>utilisateur ftp</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>mot de passe ftp</translation>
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
        <translation>code pays</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>code pays ftp</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisation</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>organisation ftp</translation>
    </message>
    <message>
        <source>mailbox url</source>
        <translation>url de la boîte</translation>
    </message>
    <message>
        <source>mailbox user</source>
        <translation>utilisateur de la boîte</translation>
    </message>
    <message>
        <source>mailbox password</source>
        <translation>mot de passe de la boîte</translation>
    </message>
    <message>
        <source>author</source>
        <translation>auteur</translation>
    </message>
    <message>
        <source>mailbox author</source>
        <translation>auteur de la boîte</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>mailbox id</source>
        <translation>id de la boîte</translation>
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
        <translation>utilisateur doduzi</translation>
    </message>
    <message>
        <source>doduzi password</source>
        <translation>mot de passe doduzi</translation>
    </message>
    <message>
        <source>doduzi organisation</source>
        <translation>organisation doduzi</translation>
    </message>
    <message>
        <source>doduzi author</source>
        <translation>auteur doduzi</translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Nom&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Téléphone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Sujet</translation>
    </message>
    <message>
        <source>story organisation</source>
        <translation>organisation du sujet</translation>
    </message>
    <message>
        <source>story author</source>
        <translation>auteur du sujet</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destination cloud</translation>
    </message>
    <message>
        <source>story cloud destination</source>
        <translation>destination cloud du sujet</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destination FTP</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Données utilisateur :</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarder</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Rechercher automatiquement les mises à jour</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Connexion automatique au démarrage</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Renvoi d&apos;appel automatique</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>numéro activé</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>numéro activé</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>numéro désactivé</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>numéro désactivé</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Charger automatiquement les enregistrements pour la lecture</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Lire le fichier chargé dans le flux de retour lors de la réponse automatique</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Flux enregistré :</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Enregistrer le flux de retour</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader micro comme réglage de niveau</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Verrouiller le fader  micro</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Micro muet au lieu de pré-écoute</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protection des boutons</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Afficher les indicateurs de gigue réseau</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Grande horloge</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Voyant d&apos;état</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interface réseau</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Recharger la configuration distante</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Dernier chargement :</translation>
    </message>
    <message>
        <source>Ember+</source>
        <translation>Ember+</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nom d&apos;instance</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Afficher le nom d&apos;instance comme titre de fenêtre</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Afficher le nom d&apos;instance comme étiquette de groupe</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>5 dernières connectées</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Toutes</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Langue du système (%1)</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Choisir le fichier de destination de la sauvegarde</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Archive zip (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Choisir l&apos;archive à restaurer</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Choisir l&apos;emplacement des enregistrements</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Choisir le dossier cloud</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Dernier chargement : </translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Microphone en WAV</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mixage en WAV</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Flux de retour en WAV</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Microphone et flux de retour sur des canaux séparés</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>SET inisettings FIRST</source>
        <translation>Définir inisettings d&apos;abord</translation>
    </message>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Impossible de créer l&apos;archive %1</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Impossible de sauvegarder dans %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Impossible de créer les réglages %1</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>Impossible de sauvegarder %1</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Impossible de fermer l&apos;archive</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Erreur d&apos;archive %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Aucun fichier dans l&apos;archive !?</translation>
    </message>
    <message>
        <source>Not a orvi backup archive !</source>
        <translation>Ce n&apos;est pas une sauvegarde orvi !</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Archive zip corrompue</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Impossible de restaurer les réglages depuis %1</translation>
    </message>
    <message>
        <source>Cannot copy files to %1</source>
        <translation>Impossible de copier les fichiers vers %1</translation>
    </message>
    <message>
        <source>Cannot copy settings to %1</source>
        <translation>Impossible de copier les réglages vers %1</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Choisir l'entrée/sortie audio</translation>
    </message>
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latence WASAPI</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>FS entrée = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>FS sortie = 44100 Hz </translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Mode stéréo</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Mode double</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Mode mono</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Canal d'entrée pour le flux mono :</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Gauche+Droite</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canal de sortie :</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Les deux</translation>
    </message>
    <message>
        <source>Pelto settings</source>
        <translation>Réglages Pelto</translation>
    </message>
    <message>
        <source>Pelto Control</source>
        <translation>Commande Pelto</translation>
    </message>
    <message>
        <source>SARN settings</source>
        <translation>Réglages SARN</translation>
    </message>
    <message>
        <source>SARN-D Control</source>
        <translation>Commande SARN-D</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>L'entrée audio choisie n'est pas présente : </translation>
    </message>
    <message>
        <source>Your currently selected audio output is not present: </source>
        <translation>La sortie audio choisie n'est pas présente : </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Entrée pour la gauche</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Entrée pour la droite</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Sortie pour la gauche</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Sortie pour la droite</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Choisir une station</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt; 0000</source>
        <translation>&lt;b&gt;Mon numéro SIP :&lt;/b&gt; 0000</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nouveau</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>supprimer</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>liste des stations</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Dernière utilisation</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Supprimer la station</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Suppression de &quot;%1&quot;,
Êtes-vous sûr ?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Erreur de téléchargement</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>URL d'annuaire incorrecte</translation>
    </message>
    <message>
        <source>The server sent nothing for %1 s.</source>
        <translation>Le serveur n'a rien envoyé pendant %1 s.</translation>
    </message>
    <message>
        <source>The reply is larger than %1 MiB.</source>
        <translation>La réponse dépasse %1 Mio.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>URL de l'annuaire</translation>
    </message>
    <message>
        <source>The server redirected the download without naming a target.</source>
        <translation>Le serveur a redirigé le téléchargement sans indiquer de destination.</translation>
    </message>
    <message>
        <source>The server redirected the download to an address that is not http or https.</source>
        <translation>Le serveur a redirigé le téléchargement vers une adresse qui n'est ni http ni https.</translation>
    </message>
    <message>
        <source>The server redirected the download more than %1 times.</source>
        <translation>Le serveur a redirigé le téléchargement plus de %1 fois.</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Erreur de nom de fichier</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Impossible d'écraser l'annuaire local.
Veuillez le renommer sur votre serveur web.</translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Add phonebook from the internet</source>
        <translation>Ajouter un annuaire depuis Internet</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>Queue to large to catchup</source>
        <translation>File d'attente trop longue pour rattraper</translation>
    </message>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread : %1 en file d'attente</translation>
    </message>
    <message>
        <source>enqueued %1</source>
        <translation>%1 en file d'attente</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Pickup call</source>
        <translation>Répondre</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Refuser</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Appel entrant de :
</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>A newer version of Orvi Live is available: 1.1.7
Do you want to quit Orvi Live and download this latest version ?
After downloading you can install Orvi Live over the old one.
Version history:</source>
        <translation>Une nouvelle version d&apos;Orvi Live est disponible : 1.1.7
Voulez-vous quitter Orvi Live et télécharger cette dernière version ?
Après le téléchargement, vous pouvez installer Orvi Live par-dessus l&apos;ancienne.
Historique des versions :</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>liste de l&apos;historique</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Ignorer cette version</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Une nouvelle version de %1 est disponible : %2
%3
Historique depuis votre version %4 :</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Une nouvelle version de %1 est disponible : %2
Historique depuis votre version %3 :</translation>
    </message>
</context>
</TS>
