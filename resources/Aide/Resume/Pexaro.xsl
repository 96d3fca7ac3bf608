<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/"><html><head><title>Résumé du protocole</title>
<link rel="stylesheet" type="text/css" href="file:///usr/share/pexaro/Aide/Resume/Pexaro.css"/>
</head>
<body>
<xsl:apply-templates select="ROOT"/>
</body>
</html>
</xsl:template>

<xsl:template match="ROOT">
  <h1>Expérience : <xsl:value-of select="EXPERIENCE/@NOM"/></h1>
  <p>Fréquence d'échantillonnage globale : <xsl:value-of select="EXPERIENCE/@FEG"/> Hz</p>
  <xsl:if test="EXPERIENCE/DESCRIPTIF">
    <h2>Description</h2>
    <p class="description"><xsl:for-each select="EXPERIENCE/DESCRIPTIF"><xsl:value-of select="@TEXT"/><br/></xsl:for-each></p>
  </xsl:if>

  <h2>Canaux</h2>
  <xsl:if test="EAN">
    <h3>Entrées analogiques</h3>
    <table><tr><th>Nom</th><th>Fe (Hz)</th><th>Gain</th><th>Numéro</th><th>Unité</th></tr>
    <xsl:for-each select="EAN"><tr><td><xsl:value-of select="@NOM"/></td><td><xsl:value-of select="@FE"/></td><td><xsl:value-of select="@GAIN"/></td><td><xsl:value-of select="@NUMERO"/></td><td><xsl:value-of select="@UNITE"/></td></tr></xsl:for-each>
    </table>
  </xsl:if>
  <xsl:if test="SAN">
    <h3>Sorties analogiques</h3>
    <table><tr><th>Nom</th><th>Fe (Hz)</th><th>Numéro</th></tr>
    <xsl:for-each select="SAN"><tr><td><xsl:value-of select="@NOM"/></td><td><xsl:value-of select="@FE"/></td><td><xsl:value-of select="@NUMERO"/></td></tr></xsl:for-each>
    </table>
  </xsl:if>
  <xsl:if test="ENUM|SNUM">
    <h3>Entrées et sorties numériques (Fe : <xsl:value-of select="CTRLESNUM/@FE"/> Hz)</h3>
    <table><tr><th>Nom</th><th>Sens</th><th>Bit n°</th></tr>
    <xsl:for-each select="ENUM"><tr><td><xsl:value-of select="@NOM"/></td><td>entrée</td><td><xsl:value-of select="@NUMERO"/></td></tr></xsl:for-each>
    <xsl:for-each select="SNUM"><tr><td><xsl:value-of select="@NOM"/></td><td>sortie</td><td><xsl:value-of select="@NUMERO"/></td></tr></xsl:for-each>
    </table>
  </xsl:if>
  <xsl:if test="CANINT">
    <h3>Canaux internes</h3>
    <table><tr><th>Nom</th><th>Type</th><th>FE / Num. Param.</th><th>Taille</th><th>Format</th></tr>
    <xsl:for-each select="CANINT"><tr><td><xsl:value-of select="@NOM"/></td><td><xsl:value-of select="@GENRE"/></td><td><xsl:value-of select="@FENUMPAR"/></td><td><xsl:value-of select="@TAILLE"/></td><td><xsl:value-of select="@FORMAT"/></td></tr></xsl:for-each>
    </table>
  </xsl:if>

  <h2>Séquences types</h2>
  <xsl:for-each select="ST">
    <h3><xsl:value-of select="@NOM"/></h3>
    <ul><xsl:apply-templates select="BLOC"/></ul>
  </xsl:for-each>

  <xsl:if test="SESSION">
    <h2>Plan de sessions</h2>
    <xsl:for-each select="SESSION"><p><b><xsl:value-of select="@NOM"/></b> : <xsl:for-each select="ESSAI"><xsl:value-of select="@NOMST"/><xsl:if test="position() != last()">, </xsl:if></xsl:for-each></p></xsl:for-each>
  </xsl:if>
  <xsl:if test="SUJET">
    <h2>Sujets</h2>
    <xsl:for-each select="SUJET"><p><b><xsl:value-of select="@NOM"/></b> : <xsl:value-of select="count(SESSION)"/> session(s)</p></xsl:for-each>
  </xsl:if>
</xsl:template>

<xsl:template match="BLOC">
  <li><xsl:value-of select="@NOM"/>
    <xsl:if test="FONCTION|BLOC">
      <ul>
        <xsl:for-each select="FONCTION"><li class="fonction"><xsl:value-of select="@TITRE"/> (<xsl:value-of select="@FICHIER"/>)</li></xsl:for-each>
        <xsl:apply-templates select="BLOC"/>
      </ul>
    </xsl:if>
  </li>
</xsl:template>
</xsl:stylesheet>
