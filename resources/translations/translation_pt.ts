<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>addstation</name>
    <message>
        <source>Edit station</source>
        <translation>Editar estação</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocolo</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the protocol to use.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;send and receive a symmetric RTP stream with integrated signalling.&lt;/p&gt;&lt;p&gt;Send the same stream on all available active network-interfaces. So when you have a 3G dongle and a WIFI connection, Orvi will send 2 streams. This way, if 1 connection breaks up, the studio will still receive the other. In addition to this, Orvi will send also streams via IPV4 &lt;span style=&quot; text-decoration: underline;&quot;&gt;and&lt;/span&gt; PV6 if the network-interface and the studio support it.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP is an EBU standard that is basically the same as SIP. You can use N/ACIP in combination with formats like G711, G722 to connect to standard VOIP equipment. Or use other codecs like AAC-HE or MP2 to connect to other N/ACIP compliant codecs.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for a Shoutcast internet radio station you operate.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Orvi can be a source for an Icecast internet radio station you operate.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Escolha o protocolo a usar.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;enviar e receber um fluxo RTP simétrico com sinalização integrada.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;SC-RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;enviar e receber um fluxo RTP simétrico com sinalização integrada.&lt;/p&gt;&lt;p&gt;Enviar o mesmo fluxo por todas as interfaces de rede ativas disponíveis. Com uma pen 3G e uma ligação WIFI, o Orvi envia 2 fluxos. Assim, se 1 ligação cair, o estúdio continua a receber a outra. Além disso, o Orvi envia também fluxos por IPV4 &lt;span style=" text-decoration: underline;"&gt;e&lt;/span&gt; IPV6 se a interface de rede e o estúdio o suportarem.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;N/ACIP é uma norma da UER que é basicamente igual ao SIP. Com formatos como G711 e G722, o N/ACIP liga a equipamento VOIP comum; com outros codecs como AAC-HE ou MP2, a outros codecs compatíveis com N/ACIP.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Shoutcast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;O Orvi pode ser a fonte de uma estação de rádio na Internet Shoutcast que gere.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;O Orvi pode ser a fonte de uma estação de rádio na Internet Icecast que gere.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Clonagem do fluxo</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>destino</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in the details of the server/codec you want to connect to.&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For protocol RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;SRV DNS record like this:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SIPSERVER or CODEC (when there is no SIP server)&lt;/p&gt;&lt;p&gt;Where SIPSERVER is the URL or IP-address of the SIP-server&lt;/p&gt;&lt;p&gt;e.g. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;For Protocol Shoutcast or Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORT or URL:PORT&lt;/p&gt;&lt;p&gt;e.g. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Indique os dados do servidor/codec ao qual se quer ligar.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Para o protocolo RTP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORTA ou URL:PORTA&lt;/p&gt;&lt;p&gt;Registo DNS SRV como este:&lt;/p&gt;&lt;p&gt;SRV:_sip._udp.example.com&lt;/p&gt;&lt;p&gt;p. ex. 192.0.2.10:5004&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Para o protocolo N/ACIP&lt;/span&gt;&lt;/p&gt;&lt;p&gt;CODEC@SERVIDORSIP ou CODEC (sem servidor SIP)&lt;/p&gt;&lt;p&gt;Em que SERVIDORSIP é o URL ou o endereço IP do servidor SIP&lt;/p&gt;&lt;p&gt;p. ex. codec@sip.example.com&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Para os protocolos Shoutcast ou Icecast&lt;/span&gt;&lt;/p&gt;&lt;p&gt;IP:PORTA ou URL:PORTA&lt;/p&gt;&lt;p&gt;p. ex. 192.0.2.10:8000&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>STUN</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enter the Stun server addres as URL or IP-address.&lt;/p&gt;&lt;p&gt;Appears only when you choose N/ACIP as Protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Introduza o endereço do servidor STUN como URL ou endereço IP.&lt;/p&gt;&lt;p&gt;Só aparece com o protocolo N/ACIP.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>título</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilizador</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;User can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;O utilizador serve para os protocolos N/ACIP, Shoutcast ou Icecast.&lt;/p&gt;&lt;p&gt;São as SUAS credenciais de acesso.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinido</translation>
    </message>
    <message>
        <source>password</source>
        <translation>palavra-passe</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Password can be used with N/ACIP, Shoutcast or Icecast protocol.&lt;/p&gt;&lt;p&gt;These are YOUR Logon credentials.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;A palavra-passe serve para os protocolos N/ACIP, Shoutcast ou Icecast.&lt;/p&gt;&lt;p&gt;São as SUAS credenciais de acesso.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>ponto de montagem</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a mount name when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Indique um ponto de montagem com os protocolos Shoutcast ou Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>formato de resposta</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the codec format of the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Escolha o formato de codec do fluxo &lt;span style=" font-weight:600;"&gt;de saída&lt;/span&gt; para o estúdio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descrição</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Fill in a description when you use the Shoutcast or Icecast protocol.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Indique uma descrição com os protocolos Shoutcast ou Icecast.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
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
        <translation>taxa de amostragem</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the Sample-rate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Defina a taxa de amostragem do formato de codec escolhido. Para o fluxo &lt;span style=" font-weight:600;"&gt;de saída&lt;/span&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>taxa de bits</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Set the bitrate of the codec format you select. For the &lt;span style=&quot; font-weight:600;&quot;&gt;outgoing&lt;/span&gt; stream.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Defina a taxa de bits do formato de codec escolhido. Para o fluxo &lt;span style=" font-weight:600;"&gt;de saída&lt;/span&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>tramas</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select the number of audio frames that will be sent in 1 network packet. This enables you to lower the gross bitrate as transmitted on the internet. With each option you see the resulting gross bitrate Rb and packets per second p/s.&lt;/p&gt;&lt;p&gt;Increasing this number will also increase packet length and therefore the delay also a little, but the lower packetrate will make it easier for the network to carry the data.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Escolha o número de tramas de áudio enviadas em 1 pacote de rede. Assim reduz a taxa de bits bruta transmitida na Internet. Cada opção mostra a taxa bruta Rb e os pacotes por segundo p/s.&lt;/p&gt;&lt;p&gt;Um número maior alonga os pacotes e por isso um pouco o atraso, mas a menor taxa de pacotes facilita o transporte na rede.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>buffer de
jitter(ms)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;This is the jitter buffer that Orvi uses for the &lt;span style=&quot; font-weight:600;&quot;&gt;return&lt;/span&gt; stream.&lt;/p&gt;&lt;p&gt;This will &lt;span style=&quot; font-weight:600;&quot;&gt;not&lt;/span&gt; have any influence on the outgoing stream to the studio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;É o buffer de jitter que o Orvi usa para o fluxo de &lt;span style=" font-weight:600;"&gt;retorno&lt;/span&gt;.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Não&lt;/span&gt; tem influência no fluxo de saída para o estúdio.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>buffer de jitter</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>buffer de jitter
dinâmico(ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>jitter dinâmico</translation>
    </message>
    <message>
        <source>Talk Back mode ( Push to Talk )</source>
        <translation>Modo de retorno ( premir para falar )</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Gravação automática ligada</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VÍDEO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>resolução</translation>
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
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Force format</source>
        <translation>Forçar formato</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Seguir o chamador</translation>
    </message>
    <message>
        <source>Add a station</source>
        <translation>Adicionar uma estação</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Predefinido (%1x%2)</translation>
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
        <translation>Predefinido (%1)</translation>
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
        <translation>Proteção de botões</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Isto vai parar a emissão em direto.

Desligar?</translation>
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
        <translation>Nível dos auscultadores</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Auscultadores mudo/ativo</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Auscultadores mudo ativo</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Nível do micro</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Nível do microfone</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Cue ligado/desligado</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Cue ligado desligado</translation>
    </message>
    <message>
        <source>OUT

IN</source>
        <translation>OUT

IN</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Escolher uma estação...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Escolher uma estação</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Escolher ficheiro de gravação...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Escolher ficheiro de gravação</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Gravar para... prima aqui</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation>50:00</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Abrir ficheiro para reproduzir...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Abrir ficheiro para reproduzir</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Reproduzir de... prima aqui</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Micro ligado/transmitir</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfone ligado e transmitir</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Ligar</translation>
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
        <translation>Silenciar micro sim/não</translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Nível do micro
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Nível do micro
%1 dB</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Nível dos auscultadores
%1 dB</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Aviso de transmissão</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Não há destino de codec definido.
A aguardar uma chamada...</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>Código PIN incorreto</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Erro de ligação</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Erro do micro</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Tentou ligar para </translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nome de utilizador ou palavra-passe errados.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Sem resposta</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Não é possível ligar a:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Mas esse utilizador não está online.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Mas esse utilizador cancelou a chamada.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Mas esse utilizador está ocupado.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Mas esse utilizador recusou o formato pedido.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Mas esse utilizador parece não existir.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Chamada recusada pelo servidor SIP.
Talvez não esteja registado?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Resposta mal formada recebida.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Servidor SIP em baixo.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Tempo esgotado.
Já não há fluxo de entrada.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Servidor SIP desconhecido,</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Added to station list:
</source>
        <translation>Adicionada à lista de estações:
</translation>
    </message>
    <message>
        <source>Orvi Live</source>
        <translation>Orvi Live</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Adicionar agenda</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Ferramentas</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presença</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Abrir arquivo para reproduzir...</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Escolher arquivo de gravação...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>De um arquivo</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Da internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Adicionar estação...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Editor de áudio</translation>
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
        <translation>Transferência de arquivos</translation>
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
        <translation>Transferência de reportagens</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Selecionar uma estação...</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Selecionar E/S de áudio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Selecionar vídeo ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Selecionar vídeo</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>available</source>
        <translation>disponível</translation>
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
        <translation>ao telefone</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Cópia de segurança concluída</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Todos os dados guardados em:
%1</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Erro na cópia de segurança</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Restaurar dados</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Tem a certeza de que quer restaurar todos os dados de:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Erro ao restaurar</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Restauro concluído</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Todos os dados restaurados

A aplicação tem de reiniciar</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Carregar lista telefónica</translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation>Lista telefónica carregada com sucesso</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Recurso de tradução %1 não encontrado</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Adicionar lista telefónica de um ficheiro</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>Ficheiros csv (*.csv)</translation>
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
        <translation>MUDO</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Nível de
saída fixo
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
        <translation>Nenhuma configuração disponível</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Padrões</translation>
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
        <translation>url da agenda</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilizador</translation>
    </message>
    <message>
        <source>phonebook user</source>
        <translation>utilizador da agenda</translation>
    </message>
    <message>
        <source>password</source>
        <translation>palavra-passe</translation>
    </message>
    <message>
        <source>phonebook password</source>
        <translation>palavra-passe da agenda</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Carregar agora</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Recarregar ao iniciar</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Local de gravação predefinido:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Escolher...</translation>
    </message>
    <message>
        <source>recording location</source>
        <translation>local de gravação</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Tipo de desvanecimento:</translation>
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
        <translation>Nível de registo :</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>DESLIGADO</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETALHADO</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Manter registo:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>por sessão</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>por dia</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>por 2 dias</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>por semana</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>por mês</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>por ano</translation>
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
        <translation>Identidade</translation>
    </message>
    <message>
        <source>sip user</source>
        <translation>utilizador sip</translation>
    </message>
    <message>
        <source>sip password</source>
        <translation>palavra-passe sip</translation>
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
        <translation>nome apresentado</translation>
    </message>
    <message>
        <source>sip displayname</source>
        <translation>nome apresentado sip</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Usar identidades adicionais para chamadas recebidas</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Novo</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;utilizador&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;palavra-passe&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;servidor&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Usar IPv6 quando disponível</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Atendimento automático</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>porta rtp</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Tempo limite de trama</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presença</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Que estações</translation>
    </message>
    <message>
        <source>ORVI</source>
        <translation>ORVI</translation>
    </message>
    <message>
        <source>relay user</source>
        <translation>utilizador de relé</translation>
    </message>
    <message>
        <source>relay password</source>
        <translation>palavra-passe de relé</translation>
    </message>
    <message>
        <source>relay server</source>
        <translation>servidor de relé</translation>
    </message>
    <message>
        <source>relay displayname</source>
        <translation>nome apresentado de relé</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envio</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Novo servidor</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Remover servidor</translation>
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
        <translation>pasta</translation>
    </message>
    <message>
        <source>ftp directory</source>
        <translation>pasta ftp</translation>
    </message>
    <message>
        <source>ftp user</source>
        <translation>utilizador ftp</translation>
    </message>
    <message>
        <source>ftp password</source>
        <translation>palavra-passe ftp</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>repórter</translation>
    </message>
    <message>
        <source>ftp reporter</source>
        <translation>repórter ftp</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>código do país</translation>
    </message>
    <message>
        <source>ftp country code</source>
        <translation>código do país ftp</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organização</translation>
    </message>
    <message>
        <source>ftp organisation</source>
        <translation>organização ftp</translation>
    </message>
    <message>
        <source>mailbox url</source>
        <translation>url da caixa</translation>
    </message>
    <message>
        <source>mailbox user</source>
        <translation>utilizador da caixa</translation>
    </message>
    <message>
        <source>mailbox password</source>
        <translation>palavra-passe da caixa</translation>
    </message>
    <message>
        <source>author</source>
        <translation>autor</translation>
    </message>
    <message>
        <source>mailbox author</source>
        <translation>autor da caixa</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>mailbox id</source>
        <translation>id da caixa</translation>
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
        <translation>utilizador doduzi</translation>
    </message>
    <message>
        <source>doduzi password</source>
        <translation>palavra-passe doduzi</translation>
    </message>
    <message>
        <source>doduzi organisation</source>
        <translation>organização doduzi</translation>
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
        <translation>Nome próprio</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Apelido&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telefone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Peça</translation>
    </message>
    <message>
        <source>story organisation</source>
        <translation>organização da peça</translation>
    </message>
    <message>
        <source>story author</source>
        <translation>autor da peça</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destino na nuvem</translation>
    </message>
    <message>
        <source>story cloud destination</source>
        <translation>destino na nuvem da peça</translation>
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
        <translation>Dados do utilizador:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Cópia de segurança</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Procurar atualizações automaticamente</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Ligar automaticamente ao iniciar</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Reencaminhar chamadas automaticamente</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>número ligado</translation>
    </message>
    <message>
        <source>number on</source>
        <translation>número ligado</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>número desligado</translation>
    </message>
    <message>
        <source>number off</source>
        <translation>número desligado</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Carregar gravações automaticamente para reproduzir</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Reproduzir o ficheiro carregado no retorno ao atender automaticamente</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Fluxo de gravação:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Gravar o fluxo de retorno</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader do microfone como controlo de nível</translation>
    </message>
    <message>
        <source>Microphone Fader  lock</source>
        <translation>Bloquear o fader  do microfone</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Silenciar microfone em vez de pré-escuta</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Proteção de botões</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Mostrar medidores de jitter da rede</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Relógio grande</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Luz de estado</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interface de rede</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Recarregar a configuração remota</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Último carregamento:</translation>
    </message>
    <message>
        <source>Ember+</source>
        <translation>Ember+</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nome da instância</translation>
    </message>
    <message>
        <source>port</source>
        <translation>porta</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Mostrar o nome da instância como título da janela</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Mostrar o nome da instância como etiqueta de grupo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Últimas 5 ligadas</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Idioma do sistema (%1)</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Escolher o ficheiro de destino da cópia de segurança</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Arquivo zip (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Escolher o arquivo a restaurar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Escolher o local das gravações</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Escolher a pasta na nuvem</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>A carregar...</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Último carregamento: </translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Microfone como WAV</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mistura como WAV</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Retorno como WAV</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Microfone e retorno em canais separados</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>SET inisettings FIRST</source>
        <translation>Definir primeiro inisettings</translation>
    </message>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Não é possível criar o arquivo %1</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Não é possível guardar em %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Não é possível criar as definições %1</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>Não é possível guardar %1</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Não é possível fechar o arquivo</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Erro do arquivo %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Nenhum ficheiro no arquivo !?</translation>
    </message>
    <message>
        <source>Not a orvi backup archive !</source>
        <translation>Não é uma cópia de segurança orvi !</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Arquivo zip danificado</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Não é possível restaurar as definições de %1</translation>
    </message>
    <message>
        <source>Cannot copy files to %1</source>
        <translation>Não é possível copiar os ficheiros para %1</translation>
    </message>
    <message>
        <source>Cannot copy settings to %1</source>
        <translation>Não é possível copiar as definições para %1</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Informações</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Escolher entrada/saída de áudio</translation>
    </message>
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latência WASAPI</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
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
        <translation>FS de saída = 44100 Hz </translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Modo estéreo</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Modo duplo</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Modo mono</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Canal de entrada para o fluxo mono:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Esquerda</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Direita</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Esquerda+Direita</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canal de saída:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambos</translation>
    </message>
    <message>
        <source>Pelto settings</source>
        <translation>Definições Pelto</translation>
    </message>
    <message>
        <source>Pelto Control</source>
        <translation>Controlo Pelto</translation>
    </message>
    <message>
        <source>SARN settings</source>
        <translation>Definições SARN</translation>
    </message>
    <message>
        <source>SARN-D Control</source>
        <translation>Controlo SARN-D</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Your currently selected audio input is not present: </source>
        <translation>A entrada de áudio escolhida não está presente: </translation>
    </message>
    <message>
        <source>Your currently selected audio output is not present: </source>
        <translation>A saída de áudio escolhida não está presente: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Entrada para a esquerda</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Entrada para a direita</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Saída para a esquerda</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Saída para a direita</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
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
        <translation>Selecionar uma estação</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt; 0000</source>
        <translation>&lt;b&gt;O meu número SIP:&lt;/b&gt; 0000</translation>
    </message>
    <message>
        <source>new</source>
        <translation>novo</translation>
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
        <translation>lista de estações</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Última utilização</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Eliminar estação</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>A remover &quot;%1&quot;,
Tem a certeza?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Erro de transferência</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>URL da lista telefónica incorreto</translation>
    </message>
    <message>
        <source>The server sent nothing for %1 s.</source>
        <translation>O servidor não enviou nada durante %1 s.</translation>
    </message>
    <message>
        <source>The reply is larger than %1 MiB.</source>
        <translation>A resposta excede %1 MiB.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>URL da lista telefónica</translation>
    </message>
    <message>
        <source>The server redirected the download without naming a target.</source>
        <translation>O servidor redirecionou a transferência sem indicar um destino.</translation>
    </message>
    <message>
        <source>The server redirected the download to an address that is not http or https.</source>
        <translation>O servidor redirecionou a transferência para um endereço que não é http nem https.</translation>
    </message>
    <message>
        <source>The server redirected the download more than %1 times.</source>
        <translation>O servidor redirecionou a transferência mais de %1 vezes.</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Erro no nome do ficheiro</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Não é possível substituir a lista telefónica local.
Mude-lhe o nome no seu servidor web.</translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Add phonebook from the internet</source>
        <translation>Adicionar lista telefónica da Internet</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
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
        <translation>Fila demasiado longa para recuperar</translation>
    </message>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread: %1 na fila</translation>
    </message>
    <message>
        <source>enqueued %1</source>
        <translation>%1 na fila</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Ligar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Pickup call</source>
        <translation>Atender</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Rejeitar</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Chamada recebida de:
</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Atualização</translation>
    </message>
    <message>
        <source>A newer version of Orvi Live is available: 1.1.7
Do you want to quit Orvi Live and download this latest version ?
After downloading you can install Orvi Live over the old one.
Version history:</source>
        <translation>Está disponível uma versão mais recente do Orvi Live: 1.1.7
Deseja sair do Orvi Live e transferir esta versão?
Depois de transferir, pode instalar o Orvi Live sobre a versão antiga.
Histórico de versões:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>lista do histórico</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Transferir</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Ignorar esta versão</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Está disponível uma versão mais recente de %1: %2
%3
Histórico desde a sua versão %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Está disponível uma versão mais recente de %1: %2
Histórico desde a sua versão %3:</translation>
    </message>
</context>
</TS>
