<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>addstation</name>
    <message>
        <source>Edit station</source>
        <translation>Editar estación</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nombre</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocolo</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the protocol to use.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;Send the same stream on all available active network-interfaces. So when you have a 3G dongle and a WIFI connection, Orvi will send 2 streams. This way, if 1 connection breaks up, the studio will still receive the other. In addition to this, Orvi will send also streams via IPV4 &lt;span style=&quot; text-decoration: underline;&quot;&gt;and&lt;/span&gt; PV6 if the network-interface and the studio support it.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP is an EBU standard that is basically the same as SIP. You can use N/ACIP in combination with formats like G711, G722 to connect to standard VOIP equipment. Or use other codecs like AAC-HE or MP2 to connect to other N/ACIP compliant codecs.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for a Shoutcast internet radio station you operate.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for an Icecast internet radio station you operate.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Elija el protocolo que se usará.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;enviar y recibir un flujo RTP simétrico con señalización integrada.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;enviar y recibir un flujo RTP simétrico con señalización integrada.&lt;/p&gt;&lt;p&gt;Enviar el mismo flujo por todas las interfaces de red activas disponibles. Con un módem 3G y una conexión WIFI, Orvi envía 2 flujos. Así, si 1 conexión se corta, el estudio sigue recibiendo la otra. Además, Orvi envía también flujos por IPV4 &lt;span style=" text-decoration: underline;"&gt;e&lt;/span&gt; IPV6 si la interfaz de red y el estudio lo admiten.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP es una norma de la UER que básicamente equivale a SIP. Con formatos como G711 y G722, N/ACIP le conecta con equipos VOIP habituales; con otros códecs como AAC-HE o MP2, con otros códecs compatibles con N/ACIP.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi puede ser la fuente de una emisora de radio por Internet Shoutcast que usted gestione.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi puede ser la fuente de una emisora de radio por Internet Icecast que usted gestione.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Clonación del flujo</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>destino</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in the details of the server/codec you want to connect to.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For protocol RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;SRV DNS record like this:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SIPSERVER or CODEC (when there is no SIP server)&lt;/p&gt;&lt;p&gt;Where SIPSERVER is the URL or IP-address of the SIP-server&lt;/p&gt;&lt;p&gt;e.g. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol Shoutcast or Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Indique los datos del servidor/códec al que quiere conectarse.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Para el protocolo RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PUERTO o URL:PUERTO&lt;/p&gt;&lt;p&gt;Registro DNS SRV como este:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;p. ej. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Para el protocolo N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CÓDEC@SERVIDORSIP o CÓDEC (sin servidor SIP)&lt;/p&gt;&lt;p&gt;Donde SERVIDORSIP es la URL o la dirección IP del servidor SIP&lt;/p&gt;&lt;p&gt;p. ej. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Para los protocolos Shoutcast o Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PUERTO o URL:PUERTO&lt;/p&gt;&lt;p&gt;p. ej. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>STUN</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enter the Stun server addres as URL or IP-address.&lt;/p&gt;&lt;p&gt;Appears only when you choose N/ACIP as Protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Introduzca la dirección del servidor STUN como URL o dirección IP.&lt;/p&gt;&lt;p&gt;Solo aparece con el protocolo N/ACIP.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>título</translation>
    </message>
    <message>
        <source>user</source>
        <translation>usuario</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;User can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;El usuario se usa con los protocolos N/ACIP, Shoutcast o Icecast.&lt;/p&gt;&lt;p&gt;Son SUS credenciales de acceso.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>password</source>
        <translation>contraseña</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Password can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;La contraseña se usa con los protocolos N/ACIP, Shoutcast o Icecast.&lt;/p&gt;&lt;p&gt;Son SUS credenciales de acceso.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>punto de montaje</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a mount name when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Indique un punto de montaje con los protocolos Shoutcast o Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>formato de respuesta</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the codec format of the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Elija el formato de códec del flujo &lt;span style=" font-weight:600;"&gt;saliente&lt;/span&gt; hacia el estudio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descripción</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a description when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Indique una descripción con los protocolos Shoutcast o Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>format</source>
        <translation>formato</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Estéreo</translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation>Modo Clear</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>frecuencia de muestreo</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the Sample-rate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Ajuste la frecuencia de muestreo del formato de códec elegido. Para el flujo &lt;span style=" font-weight:600;"&gt;saliente&lt;/span&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>tasa de bits</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the bitrate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Ajuste la tasa de bits del formato de códec elegido. Para el flujo &lt;span style=" font-weight:600;"&gt;saliente&lt;/span&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>tramas</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the number of audio frames that will be sent in 1 network packet. This enables you to lower the gross bitrate as transmitted on the internet. With each option you see the resulting gross bitrate Rb and packets per second p/s.&lt;/p&gt;&lt;p&gt;Increasing this number will also increase packet length and therefore the delay also a little, but the lower packetrate will make it easier for the network to carry the data.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Elija el número de tramas de audio que se envían en 1 paquete de red. Así puede reducir la tasa de bits bruta transmitida por Internet. Cada opción muestra la tasa bruta Rb y los paquetes por segundo p/s.&lt;/p&gt;&lt;p&gt;Un número mayor alarga los paquetes y por tanto algo el retardo, pero la menor tasa de paquetes facilita el transporte por la red.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>búfer de
jitter(ms)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;This is the jitter buffer that Orvi uses for the &lt;span style=&quot; font-weight:600;&quot;&gt;return&lt;/span&gt; stream.&lt;/p&gt;&lt;p&gt;This will &lt;span style=&quot; font-weight:600;&quot;&gt;not&lt;/span&gt; have any influence on the outgoing stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Es el búfer de jitter que Orvi usa para el flujo de &lt;span style=" font-weight:600;"&gt;retorno&lt;/span&gt;.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;No&lt;/span&gt; influye en el flujo saliente hacia el estudio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>búfer de jitter</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>búfer de jitter
dinámico(ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>jitter dinámico</translation>
    </message>
    <message>
        <source>Talk Back mode ( Push to Talk )</source>
        <translation>Modo de retorno ( pulsar para hablar )</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Grabación automática activada</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VÍDEO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>resolución</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>fotogramas por segundo</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>intervalo de
fotograma completo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Force format</source>
        <translation>Forzar formato</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Seguir al llamante</translation>
    </message>
    <message>
        <source>Add a station</source>
        <translation>Añadir una estación</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Predeterminado (%1x%2)</translation>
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
        <translation>Predeterminado (%1)</translation>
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
        <translation>Protección de botones</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Esto detendrá la emisión en directo.

¿Desconectar?</translation>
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
        <translation>Nivel de auriculares</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Silenciar/activar auriculares</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Silenciar activar auriculares</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Nivel del micro</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Nivel del micrófono</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Activar/desactivar cue</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Activar desactivar cue</translation>
    </message>
    <message>
        <source>OUT

IN</source>
        <translation>SAL

ENT</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Seleccionar una estación...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Seleccionar una estación</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Elegir archivo de grabación...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Elegir archivo de grabación</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Grabar en... pulse aquí</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation>50:00</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Abrir archivo para reproducir...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Abrir archivo para reproducir</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Reproducir desde... pulse aquí</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Micro activado/transmitir</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Micrófono activado y transmitir</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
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
        <translation>Silenciar micro sí/no</translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Nivel del micro
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Nivel del micro
%1 dB</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Nivel de auriculares
%1 dB</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Aviso de transmisión</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>No hay destino de códec definido.
Esperando una llamada...</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>Código PIN incorrecto</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Error de conexión</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Error del micro</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Se intentó llamar a </translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nombre de usuario o contraseña incorrectos.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Sin respuesta</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>No se puede conectar con:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Pero ese usuario no está en línea.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Pero ese usuario canceló la llamada.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Pero ese usuario está ocupado.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Pero ese usuario rechazó el formato solicitado.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Pero ese usuario no parece existir.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Llamada rechazada por el servidor SIP.
¿Quizá no está registrado?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Se recibió una respuesta mal formada.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Servidor SIP caído.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Tiempo agotado.
Ya no hay flujo de entrada.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Servidor SIP desconocido,</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Added to station list:
</source>
        <translation>Añadida a la lista de estaciones:
</translation>
    </message>
    <message>
        <source>Orvi Live</source>
        <translation>Orvi Live</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Añadir agenda</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Herramientas</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presencia</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Abrir archivo para reproducir...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Elegir archivo de grabación...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Desde un archivo</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Desde Internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Añadir estación...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Editor de audio</translation>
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
        <translation>Transferencia de archivos</translation>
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
        <translation>Transferencia de reportajes</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Seleccionar una estación...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Seleccionar E/S de audio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Seleccionar vídeo ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Seleccionar vídeo</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>available</source>
        <translation>disponible</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>ocupado</translation>
    </message>
    <message>
        <source>away</source>
        <translation>ausente</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>al teléfono</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>desconectado</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Copia de seguridad terminada</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Todos los datos guardados en:
%1</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Error en la copia de seguridad</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Restaurar datos</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>¿Seguro que desea restaurar todos los datos desde:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Error al restaurar</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Restauración terminada</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Todos los datos restaurados

La aplicación debe reiniciarse</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Cargar agenda</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Agenda cargada correctamente</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>No se encuentra el recurso de traducción %1</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Añadir agenda desde un archivo</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>Archivos csv (*.csv)</translation>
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
        <translation>SILENCIO</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Nivel de
salida fijo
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
        <translation>No hay configuración disponible</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predeterminados</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <source>Phonebook:</source>
        <translation>Agenda:</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>phonebook url</source>
        <translation>url de la agenda</translation>
    </message>
    <message>
        <source>user</source>
        <translation>usuario</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>usuario de la agenda</translation>
    </message>
    <message>
        <source>password</source>
        <translation>contraseña</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>contraseña de la agenda</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Cargar ahora</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Recargar al iniciar</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Ubicación de grabación predeterminada:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Elegir...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>ubicación de grabación</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Tipo de fundido:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineal</translation>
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
        <translation>Nivel de registro :</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>APAGADO</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETALLADO</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Conservar registro:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>por sesión</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>por día</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>por 2 días</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>por semana</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>por mes</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>por año</translation>
    </message>
    <message>
        <source>Indefinitly</source>
        <translation>Indefinidamente</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identidad</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>usuario sip</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>contraseña sip</translation>
    </message>
    <message>
        <source>server</source>
        <translation>servidor</translation>
    </message>
    <message>
        <source>sip server</source>
        <translation>servidor sip</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nombre visible</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>nombre visible sip</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Usar identidades adicionales para llamadas entrantes</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nombre</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;usuario&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;contraseña&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;servidor&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Usar IPv6 si está disponible</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Respuesta automática</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>puerto rtp</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Tiempo de espera de trama</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presencia</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Qué estaciones</translation>
    </message>
    <message>
        <source>ORVI</source>
        <translation>ORVI</translation>
    </message>
    <message>
        <source>relay user</source>
        <translation>usuario de relé</translation>
    </message>
    <message>
        <source>relay password</source>
        <translation>contraseña de relé</translation>
    </message>
    <message>
        <source>relay server</source>
        <translation>servidor de relé</translation>
    </message>
    <message>
        <source>relay displayname</source>
        <translation>nombre visible de relé</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subida</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nuevo servidor</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Eliminar servidor</translation>
    </message>
    <message>
        <source>ftp name</source>
        <translation>nombre ftp</translation>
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
        <translation>directorio</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>directorio ftp</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>usuario ftp</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>contraseña ftp</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>reportero</translation>
    </message>
    <message>
        <source>ftp reporter</source>
        <translation>reportero ftp</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>código de país</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>código de país ftp</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organización</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>organización ftp</translation>
    </message>
    <message>
        <source>mailbox url</source>
        <translation>url del buzón</translation>
    </message>
    <message>
        <source>mailbox user</source>
        <translation>usuario del buzón</translation>
    </message>
    <message>
        <source>mailbox password</source>
        <translation>contraseña del buzón</translation>
    </message>
    <message>
        <source>author</source>
        <translation>autor</translation>
    </message>
    <message>
        <source>mailbox author</source>
        <translation>autor del buzón</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>mailbox id</source>
        <translation>id del buzón</translation>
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
        <translation>usuario doduzi</translation>
    </message>
    <message>
        <source>doduzi password</source>
        <translation>contraseña doduzi</translation>
    </message>
    <message>
        <source>doduzi organisation</source>
        <translation>organización doduzi</translation>
    </message>
    <message>
        <source>doduzi author</source>
        <translation>autor doduzi</translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Apellido&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Teléfono&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Noticia</translation>
    </message>
    <message>
        <source>story organisation</source>
        <translation>organización de la noticia</translation>
    </message>
    <message>
        <source>story author</source>
        <translation>autor de la noticia</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destino en la nube</translation>
    </message>
    <message>
        <source>story cloud destination</source>
        <translation>destino en la nube de la noticia</translation>
    </message>
    <message>
        <source>..</source>
        <translation>..</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destino FTP</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Datos de usuario:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Copia de seguridad</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Buscar actualizaciones automáticamente</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Conectar automáticamente al iniciar</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Desviar llamadas automáticamente</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>número activado</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>número activado</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>número desactivado</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>número desactivado</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Cargar grabaciones automáticamente para reproducir</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Reproducir el archivo cargado en el retorno al responder automáticamente</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Flujo de grabación:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Grabar el flujo de retorno</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader del micrófono como control de nivel</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Bloquear el fader  del micrófono</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Silenciar micrófono en lugar de escucha previa</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protección de botones</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Mostrar medidores de jitter de red</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Reloj grande</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Luz de estado</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interfaz de red</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Recargar la configuración remota</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Última carga:</translation>
    </message>
    <message>
        <source>Ember+</source>
        <translation>Ember+</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nombre de instancia</translation>
    </message>
    <message>
        <source>port</source>
        <translation>puerto</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Mostrar el nombre de instancia como título de ventana</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Mostrar el nombre de instancia como etiqueta de grupo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Últimas 5 conectadas</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Idioma del sistema (%1)</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Elegir el archivo de destino de la copia de seguridad</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Archivo zip (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Elegir el archivo que restaurar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Elegir la ubicación de las grabaciones</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Elegir la carpeta en la nube</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Última carga: </translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Micrófono como WAV</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mezcla como WAV</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Retorno como WAV</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Micrófono y retorno en canales separados</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>SET inisettings FIRST</source>
        <translation>Primero hay que fijar inisettings</translation>
    </message>
    <message>
        <source>Cannot create archive %1</source>
        <translation>No se puede crear el archivo %1</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>No se puede guardar en %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>No se pueden crear los ajustes %1</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>No se puede guardar %1</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>No se puede cerrar el archivo</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Error de archivo %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>¡¿No hay archivos en el archivo?!</translation>
    </message>
    <message>
        <source>Not a orvi backup archive !</source>
        <translation>¡No es una copia de seguridad de orvi!</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Archivo zip dañado</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>No se pueden restaurar los ajustes desde %1</translation>
    </message>
    <message>
        <source>Cannot copy files to %1</source>
        <translation>No se pueden copiar los archivos a %1</translation>
    </message>
    <message>
        <source>Cannot copy settings to %1</source>
        <translation>No se pueden copiar los ajustes a %1</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Elegir entrada/salida de audio</translation>
    </message>
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latencia WASAPI</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>FS de entrada = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>FS de salida = 44100 Hz </translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Modo estéreo</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Modo dual</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Modo mono</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Canal de entrada para el flujo mono:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Izquierda+Derecha</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canal de salida:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambos</translation>
    </message>
    <message>
        <source>Pelto settings</source>
        <translation>Ajustes de Pelto</translation>
    </message>
    <message>
        <source>Pelto Control</source>
        <translation>Control de Pelto</translation>
    </message>
    <message>
        <source>SARN settings</source>
        <translation>Ajustes de SARN</translation>
    </message>
    <message>
        <source>SARN-D Control</source>
        <translation>Control de SARN-D</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>La entrada de audio elegida no está presente: </translation>
    </message>
    <message>
        <source>Your currently selected audio output is not present: </source>
        <translation>La salida de audio elegida no está presente: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Entrada izquierda</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Entrada derecha</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Salida izquierda</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Salida derecha</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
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
        <translation>Seleccionar una estación</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt; 0000</source>
        <translation>&lt;b&gt;Mi número SIP:&lt;/b&gt; 0000</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nuevo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>eliminar</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>lista de estaciones</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Último uso</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Eliminar estación</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Se eliminará &quot;%1&quot;,
¿Está seguro?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Error de descarga</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>URL de agenda incorrecta</translation>
    </message>
    <message>
        <source>The server sent nothing for %1 s.</source>
        <translation>El servidor no ha enviado nada durante %1 s.</translation>
    </message>
    <message>
        <source>The reply is larger than %1 MiB.</source>
        <translation>La respuesta supera los %1 MiB.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>URL de la agenda</translation>
    </message>
    <message>
        <source>The server redirected the download without naming a target.</source>
        <translation>El servidor ha redirigido la descarga sin indicar un destino.</translation>
    </message>
    <message>
        <source>The server redirected the download to an address that is not http or https.</source>
        <translation>El servidor ha redirigido la descarga a una dirección que no es http ni https.</translation>
    </message>
    <message>
        <source>The server redirected the download more than %1 times.</source>
        <translation>El servidor ha redirigido la descarga más de %1 veces.</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Error de nombre de archivo</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>No se puede sobrescribir la agenda local.
Cámbiele el nombre en su servidor web.</translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Add phonebook from the internet</source>
        <translation>Añadir agenda desde Internet</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>Queue to large to catchup</source>
        <translation>Cola demasiado larga para recuperar</translation>
    </message>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread: %1 en cola</translation>
    </message>
    <message>
        <source>enqueued %1</source>
        <translation>%1 en cola</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Llamar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Pickup call</source>
        <translation>Contestar</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Rechazar</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Llamada entrante de:
</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Actualización</translation>
    </message>
    <message>
        <source>A newer version of Orvi Live is available: 1.1.7
Do you want to quit Orvi Live and download this latest version ?
After downloading you can install Orvi Live over the old one.
Version history:</source>
        <translation>Hay una versión más reciente de Orvi Live: 1.1.7
¿Desea salir de Orvi Live y descargar esta última versión?
Después de descargarla puede instalar Orvi Live sobre la anterior.
Historial de versiones:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>lista del historial</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Omitir esta versión</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Hay una versión más reciente de %1: %2
%3
Historial desde su versión %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Hay una versión más reciente de %1: %2
Historial desde su versión %3:</translation>
    </message>
</context>
</TS>
